// Twofold art generator: procedural sound effects and the music loop.
//
// Effects are written as 16-bit mono 44.1 kHz WAV. The music is rendered
// circularly (notes that run past the end wrap to the start, effects are run
// over two passes and the second kept), so the loop has no seam, and is then
// encoded to Ogg Vorbis.
#include "art.hpp"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <stdexcept>

namespace art {

namespace {

// Durations become sample counts through this rate and the encoder is set up with it. The reverb's
// delay lengths are the exception: they are given directly in samples.
constexpr int SR = 44100;
using Buf = std::vector<float>;

// Encodes mono samples at variable bitrate: three header packets, then the audio in chunks, then
// the end mark. Throws if the file cannot be opened or the encoder rejects the settings.
void writeOgg(const std::string& path, const Buf& s, float quality) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, SR, quality) != 0) throw std::runtime_error("vorbis init failed");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Twofold");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x2F01D);  // fixed serial keeps the file reproducible

  ogg_page og;
  ogg_packet op, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &op, &hc, &hcode);
  ogg_stream_packetin(&os, &op);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  // Flushing pushes the headers out before any audio is queued, because Ogg Vorbis audio has to
  // begin on a fresh page.
  while (ogg_stream_flush(&os, &og) != 0) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }

  // Moves what the encoder has ready into the file: blocks become packets, packets become pages.
  // `pageout` yields a page only once enough data has gathered, so a remainder waits in the stream
  // for the final flush.
  auto drain = [&]() {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          std::fwrite(og.header, 1, og.header_len, f);
          std::fwrite(og.body, 1, og.body_len, f);
        }
      }
    }
  };
  const size_t chunk = 4096;
  // `n` is at least 1 here, which matters because a count of 0 tells the encoder the stream has
  // ended. 10000 samples go in as 4096, 4096 and 1808.
  for (size_t pos = 0; pos < s.size(); pos += chunk) {
    const size_t n = std::min(chunk, s.size() - pos);
    float** in = vorbis_analysis_buffer(&vd, int(n));
    std::copy(s.begin() + long(pos), s.begin() + long(pos + n), in[0]);
    vorbis_analysis_wrote(&vd, int(n));
    drain();
  }
  // Zero samples marks the end; the drain after it collects the blocks the encoder was still
  // holding back.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og) != 0) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }
  // The DSP state refers to `vi`, so the info struct is cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  std::fclose(f);
}

// Scales the loudest sample, of either sign, to `peak`: with a peak of 0.5, a buffer reaching -2
// is multiplied by 0.25. A silent buffer stays as it is, which avoids dividing by zero.
void normalize(Buf& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

// Short fades keep one-shots free of clicks at both ends.
void fadeEdges(Buf& s, double inMs, double outMs) {
  // 0.3 ms gives 13 samples and 8 ms gives 352. Both ramps start at 0, so the outermost samples
  // become silent. The loops also stop at the buffer's size, for sounds shorter than a fade.
  const size_t a = size_t(inMs * SR / 1000), b = size_t(outMs * SR / 1000);
  for (size_t i = 0; i < a && i < s.size(); ++i) s[i] *= float(i) / float(a);
  for (size_t i = 0; i < b && i < s.size(); ++i) s[s.size() - 1 - i] *= float(i) / float(b);
}

// A soft wooden knock: a pitched body that dips slightly in pitch, one
// inharmonic overtone and a tiny filtered-noise transient.
Buf click(double f0, double ms, uint64_t seed) {
  Buf s(size_t(ms * SR / 1000));
  Rng rng(seed);
  double phase1 = 0, phase2 = 0, lp = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SR;
    // The pitch begins at 1.25 times `f0` and settles with a 10 ms time constant: 430 Hz starts at
    // 537.5. As the frequency moves, phase is summed per sample; sin(2*pi*f*t) would bend the
    // pitch differently.
    const double f = f0 * (1.0 + 0.25 * std::exp(-t / 0.010));
    phase1 += 2 * M_PI * f / SR;
    phase2 += 2 * M_PI * f * 2.71 / SR;
    const double attack = std::min(1.0, t / 0.0015);
    const double body = std::sin(phase1) * std::exp(-t / 0.016);
    const double over = 0.30 * std::sin(phase2) * std::exp(-t / 0.006);
    // A one-pole low-pass takes the harshness off white noise in -1..1. The seed makes the noise
    // the same on each run.
    lp += 0.35 * ((rng.uniform() * 2 - 1) - lp);
    const double noise = 0.35 * lp * std::exp(-t / 0.003);
    s[i] = float(attack * (body + over + noise));
  }
  normalize(s, 0.50f);
  fadeEdges(s, 0.3, 8);
  return s;
}

Buf buttonTap() {
  Buf s(size_t(0.090 * SR));
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SR;
    // Glides from 1000 Hz down towards 620. The overtone below uses twice the same phase, so it
    // follows the glide exactly.
    const double f = 620 + 380 * std::exp(-t / 0.012);
    ph += 2 * M_PI * f / SR;
    const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.022);
    s[i] = float(env * (std::sin(ph) + 0.18 * std::sin(2 * ph)));
  }
  normalize(s, 0.42f);
  fadeEdges(s, 0.3, 10);
  return s;
}

// One bell-like strike added into `out` at `start` (wrapping if `wrap`).
void bell(Buf& out, size_t start, double freq, double amp, double decay, bool wrap) {
  // Six decay times bring the fundamental down to about 0.25 percent, so the cut is hardly heard.
  // A decay of 0.45 rings for 2.7 s; 0.7 would need 4.2 s and is capped at 4.
  const size_t len = size_t(std::min(6 * decay, 4.0) * SR);
  // Each row holds frequency ratio, level and decay factor. Higher partials are weaker and die
  // sooner, and 4.2 lies off the harmonic series, which adds a metallic tinge.
  const double parts[4][3] = {{1.0, 1.0, 1.0}, {2.0, 0.22, 0.6}, {3.0, 0.07, 0.4}, {4.2, 0.03, 0.25}};
  for (size_t i = 0; i < len; ++i) {
    const size_t k = start + i;
    if (!wrap && k >= out.size()) break;
    const double t = double(i) / SR;
    const double attack = std::min(1.0, t / 0.004);
    double v = 0;
    for (auto& p : parts) v += p[1] * std::sin(2 * M_PI * freq * p[0] * t) * std::exp(-t / (decay * p[2]));
    out[k % out.size()] += float(amp * attack * v);
  }
}

// Three strikes 45 ms apart with overlapping tails. The first would ring for 0.96 s, longer than
// the buffer, so the 60 ms fade-out hides the cut.
Buf mergeChime() {
  Buf s(size_t(0.55 * SR), 0.0f);
  bell(s, 0, 783.99, 0.6, 0.16, false);                     // G5
  bell(s, size_t(0.045 * SR), 1174.66, 0.5, 0.18, false);   // D6
  bell(s, size_t(0.090 * SR), 1567.98, 0.25, 0.14, false);  // G6
  normalize(s, 0.45f);
  fadeEdges(s, 0.2, 60);
  return s;
}

// Equal temperament with note 69 at 440 Hz; twelve steps up doubles it, so 81 gives 880.
double midiHz(int m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// Warm pad voice: a few soft harmonics, two slightly detuned copies.
void pad(Buf& out, size_t start, size_t length, int note, double amp) {
  const double f = midiHz(note);
  // The release comes on top of `length`: a pad held for a 3.2 s bar sounds for 4.6 s and overlaps
  // the next chord.
  const size_t rel = size_t(1.4 * SR);
  const double att = 0.9 * SR;
  for (size_t i = 0; i < length + rel; ++i) {
    const double t = double(i) / SR;
    double env = std::min(1.0, i / att);
    if (i > length) env *= 1.0 - double(i - length) / rel;
    env = env * env * (3 - 2 * env);  // smoothstep
    double v = 0;
    // The copies lie 0.18 percent either side of the note and beat slowly against each other,
    // about 1.6 times a second at 440 Hz.
    for (double det : {-0.0018, 0.0018}) {
      const double ff = f * (1 + det);
      v += std::sin(2 * M_PI * ff * t) + 0.22 * std::sin(4 * M_PI * ff * t) + 0.06 * std::sin(6 * M_PI * ff * t);
    }
    out[(start + i) % out.size()] += float(amp * 0.5 * env * v);
  }
}

void bass(Buf& out, size_t start, size_t length, int note, double amp) {
  const double f = midiHz(note);
  const size_t rel = size_t(0.5 * SR);
  for (size_t i = 0; i < length + rel; ++i) {
    const double t = double(i) / SR;
    // A 40 ms attack, then a sink from full level towards 0.55 while the note is held.
    double env = std::min(1.0, t / 0.04) * (0.55 + 0.45 * std::exp(-t / 0.8));
    if (i > length) env *= 1.0 - double(i - length) / rel;
    const double v = std::sin(2 * M_PI * f * t) + 0.12 * std::sin(4 * M_PI * f * t);
    out[(start + i) % out.size()] += float(amp * env * v);
  }
}

// Circular feedback delay plus a small Schroeder reverb. Runs twice over the
// loop so the state at the start equals the state at the end.
Buf ambience(const Buf& dry) {
  const size_t n = dry.size();
  // 0.6 s is three quarters of the 0.8 s beat in `music`, so the first repeat falls between beats.
  const size_t echo = size_t(0.6 * SR);
  // Unequal lengths keep the combs' echoes from landing together and ringing at one pitch.
  const int combLen[4] = {1557, 1617, 1491, 1422};
  const int apLen[2] = {225, 556};
  std::vector<Buf> comb(4), ap(2);
  for (int i = 0; i < 4; ++i) comb[i].assign(size_t(combLen[i]), 0.0f);
  for (int i = 0; i < 2; ++i) ap[i].assign(size_t(apLen[i]), 0.0f);
  size_t ci[4] = {0, 0, 0, 0}, ai[2] = {0, 0};
  float damp[4] = {0, 0, 0, 0};
  Buf delayLine(echo, 0.0f);
  size_t di = 0;
  Buf out(n, 0.0f);
  // Delay lines, indices and damping carry over between passes; clearing them would bring back a
  // dry start and an audible seam.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const float x = dry[i];
      const float d = delayLine[di];
      delayLine[di] = x + 0.38f * d;
      di = (di + 1) % echo;
      const float wet = x + 0.30f * d;

      float rv = 0;
      for (int c = 0; c < 4; ++c) {
        float y = comb[c][ci[c]];
        // Smoothing `y` dulls each trip round the comb, so high tones fade first. The 0.84
        // feedback must stay below 1 or the tail would grow.
        damp[c] = y * 0.6f + damp[c] * 0.4f;
        comb[c][ci[c]] = wet * 0.5f + damp[c] * 0.84f;
        ci[c] = (ci[c] + 1) % comb[c].size();
        rv += y;
      }
      for (int a = 0; a < 2; ++a) {
        const float b = ap[a][ai[a]];
        const float y = -rv + b;
        ap[a][ai[a]] = rv + b * 0.5f;
        ai[a] = (ai[a] + 1) % ap[a].size();
        rv = y;
      }
      if (pass == 1) out[i] = wet * 0.8f + rv * 0.12f;
    }
  }
  return out;
}

Buf music() {
  const double beat = 0.8;  // 75 bpm
  // 141120 samples, so eight bars make a 25.6 s loop.
  const size_t barLen = size_t(4 * beat * SR);
  const int bars = 8;
  Buf dry(barLen * bars, 0.0f);

  struct Chord {
    int bass;
    std::vector<int> tones;
  };
  const Chord prog[bars] = {
      {41, {53, 57, 60, 64}},      // Fmaj7
      {40, {52, 55, 59, 62}},      // Em7
      {38, {50, 53, 57, 60, 64}},  // Dm9
      {36, {55, 59, 60, 64}},      // Cmaj7
      {41, {53, 57, 60, 64}},      // Fmaj7
      {45, {57, 60, 64, 67}},      // Am7
      {38, {53, 57, 60, 62}},      // Dm7
      {43, {55, 60, 62, 67}},      // Gsus4
  };
  const int up[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  Rng rng(2048);
  for (int b = 0; b < bars; ++b) {
    const size_t start = b * barLen;
    const Chord& ch = prog[b];
    for (int t : ch.tones) pad(dry, start, barLen, t, 0.045);
    bass(dry, start, size_t(barLen * 0.9), ch.bass, 0.16);

    // Arpeggio an octave above the pad: sparse in the first half of the
    // loop, flowing in the second.
    std::vector<int> arp;
    for (int t : ch.tones) arp.push_back(t + 12);
    // For a four-note chord this is index 4, the peak of the `up` pattern. The five-note chord
    // peaks on its own fifth tone instead.
    arp.push_back(ch.tones[0] + 24);
    for (int step = 0; step < 8; ++step) {
      if (b < 4 && (step == 1 || step == 4 || step == 7)) continue;
      const int note = arp[size_t(up[step]) % arp.size()];
      const double vel = 0.060 * (step == 0 ? 1.15 : rng.range(0.80, 1.0));
      bell(dry, start + size_t(step * beat / 2 * SR), midiHz(note), vel, 0.45, true);
    }
  }
  // A soft high answer phrase over bars 4 and 8.
  const int answer[4] = {79, 76, 74, 72};
  // Notes come half a beat apart, starting 1.5 beats into the bar. The second time they are two
  // semitones lower, so 79 becomes 77.
  for (int rep = 0; rep < 2; ++rep)
    for (int i = 0; i < 4; ++i)
      bell(dry, (3 + 4 * rep) * barLen + size_t((1.5 + i * 0.5) * beat * SR), midiHz(answer[i] - (rep ? 2 : 0)), 0.035,
           0.7, true);

  Buf out = ambience(dry);
  // Gentle one-pole low-pass, also circular.
  float lp = 0;
  // The first pass only warms up `lp` and must leave `out` alone, because the second filters that
  // same input in place.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < out.size(); ++i) {
      lp += 0.45f * (out[i] - lp);
      if (pass == 1) out[i] = lp;
    }
  // No edge fades here: they would put a dip at the loop point.
  normalize(out, 0.70f);
  return out;
}

}  // namespace

// The directory is made first because `fopen` does not create it. The three clicks rise in pitch
// and length, each with its own noise seed.
void makeSounds(const std::string& res) {
  const std::string dir = res + "/Sounds";
  ensureDir(dir);
  writeOgg(dir + "/click_1.ogg", click(430, 70, 1), 0.4f);
  writeOgg(dir + "/click_2.ogg", click(510, 78, 2), 0.4f);
  writeOgg(dir + "/click_3.ogg", click(600, 86, 3), 0.4f);
  writeOgg(dir + "/button.ogg", buttonTap(), 0.4f);
  writeOgg(dir + "/merge.ogg", mergeChime(), 0.4f);
  writeOgg(dir + "/music.ogg", music(), 0.3f);
}

}  // namespace art
