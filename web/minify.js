// The module's scripts made smaller for sending (web/pack.py): Debian's terser, its compressor
// and its mangler on every name inside a function. The names at the top (Module, FS, HEAPU8 and
// the rest) stay: the page's scripts and the module's own calls find them by name.
//   NODE_PATH=/usr/share/nodejs node web/minify.js IN OUT
const fs = require('fs');
const { minify } = require('terser');

minify(fs.readFileSync(process.argv[2], 'utf8'), {
  compress: { passes: 2 },
  mangle: true,
  toplevel: false,
  ecma: 5,
  // A quoted key stays quoted: the build's own steps find some by it (the data's identifier).
  format: { keep_quoted_props: true },
})
  .then((result) => fs.writeFileSync(process.argv[3], result.code))
  .catch((e) => {
    console.error(`minify: ${process.argv[2]}: ${e.message || e}`);
    process.exit(1);
  });
