// Runs inside the module before main: the game's screen as plain page content for a screen
// reader, visually hidden (shown while the keyboard is in it). The game sends the screen's
// description only when it changed and the board's changed cells as numbers
// (web/access_mirror.cpp); this keeps the nodes and touches only what differs. A move costs the
// page as little as it can: the cells are named by attribute (no text to lay out), the sentence
// and the score are text changed in place. ?mirror=0 leaves it out, for the figures beside it.
(function () {
  if (/[?&]mirror=0(&|$)/.test(location.search)) return;
  var doc = document;
  function el(tag, parent, attrs, text) {
    var e = doc.createElement(tag);
    for (var k in attrs || {}) e.setAttribute(k, attrs[k]);
    if (text != null) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  function call(name, args) {
    if (Module.calledRun) Module.ccall(name, null, args.map(function () { return 'string'; }), args);
  }
  // The mirror's own words come from the game's catalogue, in the language it shows: marked
  // tr('...') and trc('context', '...') for scripts/po, N_('...') where a table holds them. Each
  // is asked for once a language; a "{name}" in one is filled by fill().
  var words = {};
  function trc(context, english) {
    var key = context + '\u0004' + english;
    if (!(key in words)) words[key] = Module.calledRun ? Module.ccall('twofold_words', 'string', ['string', 'string'], [context, english]) : english;
    return words[key];
  }
  function tr(english) { return trc('', english); }
  function N_(english) { return english; }
  function fill(pattern, values) {
    return pattern.replace(/\{(\w+)\}/g, function (all, name) { return name in values ? values[name] : all; });
  }
  var scenes = { Menu: N_('Menu'), Game: N_('Game'), OptionsScene: N_('Options'), MainScene: N_('Grid board') };
  var reads = { readBoard: N_('Read board'), readScore: N_('Read score'), readFree: N_('Free cells') };
  // 1,204 as the game's sentences write it (toLocaleString costs more than the whole update).
  // A changed text in place: the node stays, so the page redoes less.
  function setText(e, text) {
    if (e.firstChild && e.firstChild.nodeType === 3 && !e.firstChild.nextSibling) {
      if (e.firstChild.data !== text) e.firstChild.data = text;
    } else {
      e.textContent = text;
    }
  }
  var group = ',';
  var number = function (n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, group); };

  var root = el('main', null, { id: 'mirror', 'class': 'mirror' });
  el('h1', root, null, 'Twofold');
  var heading = el('h2', root, { tabindex: '-1' });
  var texts = el('div', root);
  var board = el('section', root, { hidden: '' });
  var score = el('p', board);
  var grid = null;
  var readBox = el('div', root, { role: 'group' });
  var controls = el('div', root);
  var log = el('div', root, { role: 'log' });
  var alert = el('div', root, { role: 'alert' });
  Module.canvas.insertAdjacentElement('afterend', root);

  // The keys a focused control of the page needs go to it alone; arrows still play the board.
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    root.addEventListener(type, function (e) {
      if (e.target.tagName === 'INPUT' || e.key === 'Tab' || e.key === 'Enter' || e.key === ' ') e.stopPropagation();
    });
  });
  // Tab walks the game's own focus ring and, at its end, leaves the game for the page.
  window.addEventListener('keydown', function (e) {
    if (e.key !== 'Tab' || root.contains(e.target) || e.ctrlKey || e.altKey || e.metaKey || !Module.calledRun) return;
    if (Module._twofold_tab_leaves(e.shiftKey ? 0 : 1)) e.stopPropagation();
  }, true);

  // The parts the mirror names itself, worded again in a new language.
  var language = null;
  function wordParts(code) {
    language = code;
    words = {};
    group = Module.calledRun ? Module.ccall('twofold_digit_group', 'string', [], []) : ',';
    board.setAttribute('aria-label', tr('Board'));
    readBox.setAttribute('aria-label', tr('Read'));
    log.setAttribute('aria-label', tr('Moves'));
  }
  wordParts('en');

  var lastTexts = '', lastReads = '', lastControls = '';
  function showScreen(raw) {
    var s = JSON.parse(raw);
    if (s.language !== language) {
      wordParts(s.language);
      lastReads = null;  // the read buttons and the board's names are worded again
    }
    setText(heading, scenes[s.scene] ? tr(scenes[s.scene]) : s.scene);
    var joined = s.texts.join('\n');
    if (joined !== lastTexts) {
      lastTexts = joined;
      s.texts.forEach(function (t, i) { setText(texts.children[i] || el('p', texts), t); });
      while (texts.children.length > s.texts.length) texts.lastChild.remove();
    }
    // A move changes texts, seldom the controls: their part of the description says so.
    var part = raw.slice(raw.indexOf('"controls":'), raw.indexOf(',"texts":'));
    if (part !== lastControls) showControls(s);
    lastControls = part;
    showReads(s);
  }
  function showControls(s) {
    var byId = {};
    Array.prototype.forEach.call(controls.children, function (c) { byId[c.dataset.id] = c; });
    var kept = {};
    s.controls.forEach(function (c, i) {
      var id = c[0], field = c.length > 3;
      var node = byId[id];
      if (!node || (node.tagName === 'LABEL') !== field) {
        node = field ? el('label', null, { 'data-id': id }) : el('button', null, { type: 'button', 'data-id': id });
        if (field) {
          el('span', node);
          var input = el('input', node, { type: 'text' });
          input.addEventListener('input', function () { call('twofold_enter', [id, input.value]); });
        } else {
          var button = node;
          button.addEventListener('click', function () {
            if (button.getAttribute('aria-disabled') !== 'true') call('twofold_press', [id]);
          });
        }
      }
      kept[id] = true;
      if (field) {
        node.firstChild.textContent = c[1];
        if (doc.activeElement !== node.lastChild) node.lastChild.value = c[3];
      } else if (node.textContent !== c[1]) {
        node.textContent = c[1];
      }
      if (c[2]) node.removeAttribute('aria-disabled');
      else node.setAttribute('aria-disabled', 'true');
      if (controls.children[i] !== node) controls.insertBefore(node, controls.children[i] || null);
    });
    Array.prototype.slice.call(controls.children).forEach(function (c) { if (!kept[c.dataset.id]) c.remove(); });
  }
  function showReads(s) {
    var r = s.reads.join();
    if (r !== lastReads) {
      lastReads = r;
      readBox.textContent = '';
      s.reads.forEach(function (name) {
        if (reads[name]) el('button', readBox, { type: 'button' }, tr(reads[name])).onclick = function () { call('twofold_read', [name, '']); };
      });
      // The grid's row and column buttons come and go with the commands.
      if (grid) {
        grid.remove();
        grid = null;
        showBoard();
      }
    }
  }

  // A line's header is a button that reads that row or column (1 is the top row, the left
  // column), when the game has the command.
  function lineButton(parent, role, name, command, k) {
    el('button', el('th', parent, { role: role }), { type: 'button' }, name(k)).onclick = function () {
      call('twofold_read', [command, String(k)]);
    };
  }
  // The board as the game last sent it: side (0: none), score, cells rows top first.
  var side = 0, points = 0, values = [];
  function showBoard() {
    board.hidden = !side;
    if (!side) return;
    var n = side;
    if (!grid || grid.n !== n) {
      if (grid) grid.remove();
      grid = el('table', board, { role: 'grid', 'aria-readonly': 'true', 'aria-label': fill(tr('{side} by {side}'), { side: n }) });
      grid.n = n;
      grid.top = lastReads.indexOf('readColumn') >= 0 ? 1 : 0;
      grid.left = lastReads.indexOf('readRow') >= 0 ? 1 : 0;
      grid.cells = [];
      if (grid.top) {
        var head = el('tr', grid, { role: 'row' });
        if (grid.left) el('td', head, { role: 'presentation' });
        var column = function (k) { return fill(tr('Column {column}'), { column: k }); };
        for (var c = 1; c <= n; ++c) lineButton(head, 'columnheader', column, 'readColumn', c);
      }
      for (var r = 1; r <= n; ++r) {
        var row = el('tr', grid, { role: 'row' });
        if (grid.left) lineButton(row, 'rowheader', function (k) { return fill(tr('Row {row}'), { row: k }); }, 'readRow', r);
        for (c = 1; c <= n; ++c) grid.cells.push(el('td', row, { role: 'gridcell' }));
      }
      for (var i = 0; i < n * n; ++i) showCell(i);
    }
    setText(score, fill(tr('Score: {score}'), { score: number(points) }));
  }
  // A cell's name is its attribute: a new value lays nothing out (the page shows the name while
  // the keyboard is in the mirror, from the style sheet).
  function showCell(i) {
    var n = grid.n, v = values[i];
    grid.cells[i].setAttribute('aria-label', fill(tr('Row {row}, column {column}: {value}'),
      { row: Math.floor(i / n) + 1, column: (i % n) + 1, value: v ? number(v) : trc('cell', 'empty') }));
  }

  // The screen, when its description changed.
  Module.twofoldScreen = function (raw) {
    var hadFocus = root.contains(doc.activeElement);
    showScreen(raw);
    // The control just pressed may be gone with its screen: the new screen's name takes focus.
    if (hadFocus && !root.contains(doc.activeElement)) heading.focus();
  };
  // The board's changes, read from the module's memory at `at`: side, score, how many cells
  // follow, then each one's index and value.
  Module.twofoldBoard = function (heap, at) {
    var n = heap[at], count = heap[at + 2];
    if (n !== side) values = [];
    side = n;
    points = heap[at + 1];
    for (var k = 0; k < count; ++k) values[heap[at + 3 + 2 * k]] = heap[at + 4 + 2 * k];
    if (!grid || grid.n !== n) return showBoard();
    for (k = 0; k < count; ++k) showCell(heap[at + 3 + 2 * k]);
    setText(score, fill(tr('Score: {score}'), { score: number(points) }));
  };
  // Each sentence lands in a line of its region that held none, so one said twice is heard
  // twice. The polite log has two lines taking turns, changed in place (a sentence per move
  // lays out one line, makes no new node); the other one is emptied to a zero-width space, which
  // keeps its text node. The alert, seldom used, gets a new line each time.
  var blank = '\u200b', lines = [el('p', log, null, blank), el('p', log, null, blank)], turn = 0;
  Module.twofoldSay = function (text, assertive) {
    if (assertive) {
      el('p', alert, null, text);
      while (alert.childNodes.length > 3) alert.firstChild.remove();
      return;
    }
    turn ^= 1;
    lines[turn].firstChild.data = text;
    lines[turn ^ 1].firstChild.data = blank;
  };
})();
