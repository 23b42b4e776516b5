#include "content/SoundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ff::sound_synth {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Effects share one loudness; the music sits under them so it never masks a cue.
constexpr double kEffectPeak = 0.7;
constexpr double kHeldPeak = 0.5;
constexpr double kMusicPeak = 0.3;

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Fixed-seed noise: the same clip always sounds the same.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1U) {}
    double Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return double(s_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t s_;
};

// A mix bus. A looping bus wraps whatever sounds past its end round to its
// start, so a note held over the loop point carries on seamlessly; a one-shot
// bus grows to fit.
class Bus {
public:
    Bus() = default;
    Bus(double seconds, bool loop) : s_(std::size_t(std::lround(seconds * kRate)), 0.0), loop_(loop) {}

    void Add(long i, double v) {
        if (loop_) {
            const long n = long(s_.size());
            i %= n;
            if (i < 0) i += n;
        } else {
            if (i < 0) return;
            if (std::size_t(i) >= s_.size()) s_.resize(std::size_t(i) + 1, 0.0);
        }
        s_[std::size_t(i)] += v;
    }
    std::vector<double>& data() { return s_; }
    const std::vector<double>& data() const { return s_; }

private:
    std::vector<double> s_;
    bool loop_ = false;
};

// Raised-cosine attack (nothing starts with a step), exponential decay
// towards `sustain`, raised-cosine release once the note is let go.
struct Env {
    double attack = 0.005;
    double decay = 0.2;  // time constant, seconds
    double sustain = 0.0;
    double release = 0.05;
};

double Level(const Env& e, double t) {
    if (t < e.attack) return 0.5 - 0.5 * std::cos(kPi * t / e.attack);
    return e.sustain + (1 - e.sustain) * std::exp(-(t - e.attack) / e.decay);
}

double EnvAt(const Env& e, double t, double hold) {
    if (t < hold) return Level(e, t);
    const double r = t - hold;
    if (r >= e.release) return 0;
    return Level(e, hold) * (0.5 + 0.5 * std::cos(kPi * r / e.release));
}

struct Partial {
    double ratio;
    double amp;
};

// One pitched note: additive partials, optionally frequency-modulated (bells).
struct Voice {
    double hz = 440;
    double amp = 1;
    double hold = 0.2;  // seconds before the release starts
    Env env;
    std::vector<Partial> partials = {{1, 1}};
    double brightDecay = 0;  // upper partials fade faster: per second, per ratio step
    double slide = 0;        // semitones per second
    double drop = 0;         // semitones above `hz` at the start, falling away (drums)
    double dropTime = 0.03;
    double vibrato = 0;  // depth in semitones
    double vibratoHz = 5.5;
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;
};

void Play(Bus& bus, double start, const Voice& v) {
    const double length = v.hold + v.env.release;
    const long first = long(std::lround(start * kRate));
    const long count = long(std::ceil(length * kRate));
    std::vector<double> phase(v.partials.size(), 0.0);
    double fmPhase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double e = EnvAt(v.env, t, v.hold);
        double semis = v.slide * t + v.vibrato * std::sin(kTwoPi * v.vibratoHz * t);
        if (v.drop != 0) semis += v.drop * std::exp(-t / v.dropTime);
        const double hz = v.hz * std::pow(2.0, semis / 12.0);
        double fm = 0;
        if (v.fmIndex > 0) {
            fmPhase += kTwoPi * hz * v.fmRatio / kRate;
            fm = v.fmIndex * std::exp(-t * v.fmDecay) * std::sin(fmPhase);
        }
        double x = 0;
        for (std::size_t k = 0; k < v.partials.size(); ++k) {
            const Partial& p = v.partials[k];
            const double f = hz * p.ratio;
            if (f >= kRate / 2.0) continue;
            phase[k] += kTwoPi * f / kRate;
            double a = p.amp;
            if (v.brightDecay > 0) a *= std::exp(-t * v.brightDecay * (p.ratio - 1));
            x += a * std::sin(phase[k] + fm);
        }
        bus.Add(first + i, v.amp * e * x);
    }
}

// Filtered noise: shakers, paper, the rush of a coin drawer.
struct Hiss {
    double hold = 0.05;
    Env env;
    double amp = 1;
    double centreHz = 3000;
    double endHz = 0;  // sweeps to this by the end, when set
    double damping = 0.8;
    std::uint32_t seed = 1;
};

void Play(Bus& bus, double start, const Hiss& h) {
    Noise noise(h.seed);
    const double length = h.hold + h.env.release;
    const long first = long(std::lround(start * kRate));
    const long count = long(std::ceil(length * kRate));
    double low = 0, band = 0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double fc = h.endHz > 0 ? h.centreHz + (h.endHz - h.centreHz) * t / length : h.centreHz;
        const double f = 2 * std::sin(kPi * std::min(fc, kRate / 6.0) / kRate);
        const double x = noise.Next();
        low += f * band;
        const double high = x - low - h.damping * band;
        band += f * high;
        bus.Add(first + i, h.amp * EnvAt(h.env, t, h.hold) * band);
    }
}

std::vector<Partial> Saw(int n, double tilt = 1.0) {
    std::vector<Partial> p;
    for (int k = 1; k <= n; ++k) p.push_back({double(k), 1.0 / std::pow(double(k), tilt)});
    return p;
}

Voice Bell(double midi, double amp, double ring) {
    Voice v;
    v.hz = NoteHz(midi);
    v.amp = amp;
    v.hold = ring;
    v.env = {0.002, ring * 0.35, 0, ring * 0.3};
    v.partials = {{1, 1}, {2.0, 0.15}};
    v.fmRatio = 3.5;
    // High bells get less modulation: their sidebands would fold back past Nyquist.
    v.fmIndex = 1.8 * std::min(1.0, 1000.0 / v.hz);
    v.fmDecay = 6;
    return v;
}

Voice Mallet(double midi, double amp, double ring) {
    Voice v;
    v.hz = NoteHz(midi);
    v.amp = amp;
    v.hold = ring;
    v.env = {0.003, ring * 0.4, 0, 0.06};
    v.partials = {{1, 1}, {4, 0.25}, {10, 0.05}};
    v.brightDecay = 3;
    return v;
}

Pcm ToPcm(const Bus& bus, double peak) {
    const std::vector<double>& s = bus.data();
    double top = 0;
    for (double x : s) top = std::max(top, std::abs(x));
    Pcm pcm;
    pcm.sampleRate = kRate;
    pcm.samples.reserve(s.size());
    const double gain = top > 0 ? peak * 32767.0 / top : 0.0;
    for (double x : s) {
        const long v = std::lround(x * gain);
        pcm.samples.push_back(std::int16_t(std::clamp(v, -32767L, 32767L)));
    }
    return pcm;
}

// A one-shot effect: normalized, with a breath of silence after it. Held
// tones get a lower peak, or they would sound louder than the short blips.
Pcm Effect(Bus& bus, double peak = kEffectPeak) {
    bus.Add(long(bus.data().size() + kRate / 100), 0.0);
    return ToPcm(bus, peak);
}

// ---------------------------------------------------------------- effects

Pcm Click() {
    Bus b;
    Voice v;
    v.hz = 1500;
    v.hold = 0.03;
    v.env = {0.001, 0.01, 0, 0.012};
    v.partials = {{1, 1}, {2.4, 0.35}};
    v.brightDecay = 30;
    Play(b, 0, v);
    Play(b, 0, Hiss{0.006, {0.0005, 0.003, 0, 0.004}, 0.5, 4500, 0, 0.9, 11});
    return Effect(b);
}

Pcm Fold() {
    Bus b;
    // A card laid down on the felt: a short, dark brush and a muffled landing,
    // quieter than the other effects, as several cards may land together.
    Play(b, 0, Hiss{0.05, {0.015, 0.04, 0, 0.04}, 0.8, 900, 500, 0.85, 33});
    Voice land;
    land.hz = 110;
    land.hold = 0.03;
    land.drop = 5;
    land.dropTime = 0.015;
    land.env = {0.003, 0.03, 0, 0.03};
    land.partials = {{1, 1}, {1.5, 0.15}};
    land.amp = 0.6;
    Play(b, 0.045, land);
    return Effect(b, kEffectPeak * 0.6);
}

Pcm RouletteTick() {
    Bus b;
    Voice v;
    v.hz = 1046.5;
    v.hold = 0.03;
    v.env = {0.0008, 0.014, 0, 0.012};
    v.partials = {{1, 1}, {2.76, 0.5}, {5.4, 0.2}};
    v.brightDecay = 25;
    Play(b, 0, v);
    Play(b, 0, Hiss{0.004, {0.0005, 0.002, 0, 0.003}, 0.4, 3000, 0, 0.8, 12});
    return Effect(b);
}

Pcm TouchCard() {
    Bus b;
    // The card sliding over the felt, then landing.
    Play(b, 0, Hiss{0.07, {0.02, 0.04, 0, 0.03}, 1.0, 1800, 3400, 0.7, 21});
    Voice thump;
    thump.hz = 150;
    thump.hold = 0.04;
    thump.drop = 7;
    thump.dropTime = 0.01;
    thump.env = {0.002, 0.02, 0, 0.02};
    thump.partials = {{1, 1}, {2, 0.2}};
    thump.amp = 0.5;
    Play(b, 0.07, thump);
    return Effect(b);
}

Pcm Coin() {
    Bus b;
    Voice first;
    first.hz = NoteHz(83);  // B5
    first.hold = 0.075;
    first.env = {0.002, 0.5, 0, 0.015};
    first.partials = {{1, 1}, {3, 0.25}, {5, 0.1}};
    first.amp = 0.8;
    Play(b, 0, first);
    Voice second = first;
    second.hz = NoteHz(88);  // E6
    second.hold = 0.35;
    second.env = {0.002, 0.16, 0, 0.08};
    second.brightDecay = 2;
    Play(b, 0.075, second);
    return Effect(b);
}

Pcm Buy() {
    Bus b;
    Play(b, 0, Hiss{0.02, {0.001, 0.01, 0, 0.02}, 0.6, 5000, 0, 0.6, 31});
    Voice drawer;
    drawer.hz = 220;
    drawer.hold = 0.05;
    drawer.env = {0.002, 0.03, 0, 0.03};
    drawer.partials = {{1, 1}, {2, 0.3}};
    drawer.amp = 0.5;
    Play(b, 0, drawer);
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) Play(b, 0.03 + 0.07 * i, Bell(notes[i], 0.45 - 0.05 * i, 0.45));
    return Effect(b);
}

Pcm Correct() {
    Bus b;
    const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) Play(b, 0.08 * i, Mallet(notes[i], 0.6, i == 3 ? 0.55 : 0.22));
    Play(b, 0.24, Bell(96, 0.18, 0.5));
    return Effect(b);
}

Pcm Incorrect() {
    Bus b;
    Voice v;
    v.partials = Saw(6, 1.2);
    v.brightDecay = 1.5;
    v.vibrato = 0.25;
    v.vibratoHz = 7;
    v.env = {0.01, 1.0, 0.8, 0.06};
    v.amp = 0.6;
    v.hz = NoteHz(57);  // A3
    v.hold = 0.16;
    Play(b, 0, v);
    v.hz = NoteHz(53);  // F3
    v.hold = 0.28;
    v.slide = -1.5;
    Play(b, 0.2, v);
    return Effect(b, kHeldPeak);
}

Voice Brass(double midi, double hold) {
    Voice v;
    v.hz = NoteHz(midi);
    v.hold = hold;
    v.env = {0.012, 0.3, 0.7, 0.08};
    v.partials = {{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.15}};
    v.amp = 0.35;
    return v;
}

Pcm Win() {
    Bus b;
    const double run[] = {67, 72, 76, 79};  // G4 C5 E5 G5
    for (int i = 0; i < 4; ++i) Play(b, 0.1 * i, Brass(run[i], 0.085));
    for (double n : {72.0, 76.0, 79.0, 84.0}) {
        Voice v = Brass(n, 0.9);
        v.vibrato = 0.12;
        v.env.release = 0.4;
        v.amp = 0.25;
        Play(b, 0.42, v);
    }
    const double sparkle[] = {96, 91, 100, 103};
    for (int i = 0; i < 4; ++i) Play(b, 0.45 + 0.13 * i, Bell(sparkle[i], 0.15, 0.5));
    return Effect(b);
}

Pcm Lose() {
    Bus b;
    Voice v;
    v.partials = {{1, 1}, {2, 0.2}, {3, 0.3}, {5, 0.12}};
    v.env = {0.02, 1.0, 0.85, 0.12};
    v.amp = 0.5;
    const double fall[] = {67, 66, 65};  // G4 F#4 F4
    for (int i = 0; i < 3; ++i) {
        v.hz = NoteHz(fall[i]);
        v.hold = 0.26;
        Play(b, 0.32 * i, v);
    }
    v.hz = NoteHz(64);  // E4, held and wobbling
    v.hold = 0.6;
    v.vibrato = 0.45;
    v.vibratoHz = 5;
    v.slide = -0.8;
    v.env.release = 0.25;
    Play(b, 0.96, v);
    return Effect(b, kHeldPeak);
}

Pcm Chest() {
    Bus b;
    // The lid creaks open...
    Voice creak;
    creak.hz = 85;
    creak.hold = 0.32;
    creak.env = {0.03, 1.0, 0.6, 0.05};
    creak.partials = Saw(10, 1.4);
    creak.vibrato = 2;
    creak.vibratoHz = 9;
    creak.slide = 3;
    creak.amp = 0.35;
    Play(b, 0, creak);
    // ...and the treasure glitters.
    const double glitter[] = {84, 88, 91, 96, 100, 103};
    for (int i = 0; i < 6; ++i) Play(b, 0.36 + 0.06 * i, Bell(glitter[i], 0.3 - 0.03 * i, 0.6));
    for (double n : {72.0, 76.0, 79.0}) {
        Voice pad;
        pad.hz = NoteHz(n);
        pad.hold = 0.6;
        pad.env = {0.08, 0.6, 0.5, 0.4};
        pad.partials = {{1, 1}, {3, 0.11}, {5, 0.04}};
        pad.amp = 0.18;
        Play(b, 0.36, pad);
    }
    return Effect(b);
}

Pcm RouletteFinish() {
    Bus b;
    Play(b, 0, Bell(88, 0.5, 0.3));
    Play(b, 0.14, Bell(96, 0.5, 0.6));
    for (double n : {72.0, 76.0, 79.0}) Play(b, 0.14, Mallet(n, 0.3, 0.45));
    return Effect(b);
}

// ---------------------------------------------------------------- music

// A bouncy board-game loop in C major: eight bars at 128 bpm (15 s). Bass on
// the beats, soft chords off them, a mallet melody with a short echo, a
// light kick, rim and shaker.
Pcm Music() {
    constexpr double kBeat = 60.0 / 128.0;
    constexpr double kBar = 4 * kBeat;
    constexpr int kBars = 8;
    const double loop = kBars * kBar;
    Bus melody(loop, true), band(loop, true);

    struct Chord {
        int bass;
        int notes[3];
    };
    // C | Am | F | G | C | Am | F | G, the last bar leading back to the first.
    const Chord chords[kBars] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
                                 {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};
    // (note, beats); 0 is a rest.
    const std::vector<std::pair<int, double>> tune = {
        {76, 1}, {79, .5}, {76, .5}, {72, 1}, {67, 1},      // C
        {69, 1}, {72, .5}, {76, .5}, {81, 1.5}, {79, .5},   // Am
        {77, 1}, {76, .5}, {74, .5}, {72, 1}, {69, 1},      // F
        {71, 1}, {74, .5}, {79, .5}, {77, 1}, {74, 1},      // G
        {76, .5}, {77, .5}, {79, 1}, {84, 1}, {79, 1},      // C
        {81, 1}, {79, .5}, {76, .5}, {72, 1}, {76, 1},      // Am
        {77, .5}, {81, .5}, {79, .5}, {77, .5}, {76, 1}, {74, 1},  // F
        {74, 1}, {71, 1}, {67, 1.5}, {0, .5},               // G
    };

    double at = 0;
    for (const auto& [note, beats] : tune) {
        if (note > 0) {
            Voice v;
            v.hz = NoteHz(note);
            v.hold = beats * kBeat * 0.85;
            v.env = {0.004, 0.35, 0.25, 0.1};
            v.partials = {{1, 1}, {2, 0.25}, {4, 0.08}};
            v.brightDecay = 2;
            v.vibrato = 0.06;
            v.amp = 0.5;
            Play(melody, at, v);
        }
        at += beats * kBeat;
    }

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const double t0 = bar * kBar;
        for (int beat = 0; beat < 4; ++beat) {
            const double t = t0 + beat * kBeat;
            if (beat % 2 == 0) {
                Voice bass;
                bass.hz = NoteHz(beat == 0 ? c.bass : c.bass + 7);
                bass.hold = kBeat * 0.9;
                bass.env = {0.005, 0.35, 0.3, 0.08};
                bass.partials = {{1, 1}, {2, 0.35}, {3, 0.1}};
                bass.amp = 0.45;
                Play(band, t, bass);
                Voice kick;
                kick.hz = 48;
                kick.drop = 24;
                kick.dropTime = 0.03;
                kick.hold = 0.12;
                kick.env = {0.002, 0.08, 0, 0.08};
                kick.amp = 0.4;
                Play(band, t, kick);
            } else {
                for (int n : c.notes) {
                    Voice stab;
                    stab.hz = NoteHz(n);
                    stab.hold = 0.18;
                    stab.env = {0.006, 0.12, 0, 0.06};
                    stab.partials = {{1, 1}, {3, 0.11}, {5, 0.04}};
                    stab.amp = 0.12;
                    Play(band, t, stab);
                }
                Play(band, t, Hiss{0.03, {0.001, 0.015, 0, 0.02}, 0.12, 2500, 0, 1.0,
                                   std::uint32_t(100 + bar * 4 + beat)});
            }
            // Shaker on the off-beat eighths, the later one softer.
            Play(band, t + kBeat / 2,
                 Hiss{0.02, {0.004, 0.015, 0, 0.02}, beat % 2 ? 0.05 : 0.07, 7000, 0, 0.5,
                      std::uint32_t(500 + bar * 4 + beat)});
        }
    }

    // A short echo on the melody, taken round the loop so it wraps too. The
    // melody itself is the dry signal (read, never written): the game makes
    // this loop as it starts, and a copy would be 5 MB more at that moment.
    const std::vector<double>& dry = melody.data();
    const long n = long(dry.size());
    const long delay = long(std::lround(kBeat * 0.75 * kRate));
    std::vector<double>& mix = band.data();
    for (long i = 0; i < n; ++i) {
        double wet = dry[std::size_t(i)];
        double gain = 1;
        for (int tap = 1; tap <= 3; ++tap) {
            gain *= 0.3;
            wet += gain * dry[std::size_t(((i - tap * delay) % n + n) % n)];
        }
        mix[std::size_t(i)] += wet;
    }
    return ToPcm(band, kMusicPeak);
}

} // namespace

namespace {

using Maker = Pcm (*)();
const std::pair<const char*, Maker> kClips[] = {
    {"click", Click},         {"coin", Coin},           {"correct", Correct},
    {"incorrect", Incorrect}, {"win", Win},             {"lose", Lose},
    {"touchCard", TouchCard}, {"buy", Buy},             {"chest", Chest},
    {"rouletteTick", RouletteTick}, {"rouletteFinish", RouletteFinish}, {"music", Music},
    {"fold", Fold},
};

} // namespace

std::vector<std::string> ClipNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : kClips) names.emplace_back(name);
    return names;
}

Pcm Synthesize(const std::string& clipName) {
    for (const auto& [name, make] : kClips)
        if (clipName == name) return make();
    return Pcm{};
}

} // namespace ff::sound_synth
