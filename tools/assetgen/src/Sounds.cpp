// Sound effects and music, synthesised and encoded as Ogg Vorbis (22050 Hz
// mono), plus the audio list "sround/config/music.xml" naming every sound.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Catalogue.h"

namespace assetgen {

namespace {

// tone() turns seconds into sample counts with this rate and encodeVorbis() declares it in the
// stream, so both must use the same value or every sound changes pitch and length.
constexpr int kRate = 22050;
using Samples = std::vector<float>;

// Runs the whole clip through libvorbis in memory and returns the finished Ogg stream, or an empty
// string when the encoder rejects the settings. pcm is one channel of floats; an empty pcm goes
// straight to the end-of-stream step.
std::string encodeVorbis(const Samples& pcm, uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) return {};
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));  // fixed serial: same bytes every run
    std::string out;
    // An Ogg page is handed over as two separate buffers that the library reuses, so both are
    // copied out, header first, before the next page is requested.
    auto flushPage = [&](ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    };
    ogg_packet header, comm, code;
    // A Vorbis stream must open with these three packets in this order: identification, comments,
    // codebooks. A decoder cannot start without them.
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushing here forces the header pages out even if they are not full, because Vorbis requires
    // the audio data to begin on a fresh page.
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) flushPage(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Feeds at most 1024 samples per pass. pos never exceeds pcm.size(), so the unsigned
        // subtraction cannot wrap; 2500 samples go in as 1024, 1024, 452, and the fourth pass gets
        // n == 0.
        size_t n = std::min<size_t>(1024, pcm.size() - pos);
        if (n == 0) {
            // Submitting zero samples tells libvorbis that the input has ended, which makes it
            // mark the last packet as end of stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buf[0], pcm.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // One write can complete several blocks or none, so the block, packet and page stages are
        // each drained in a loop before more input is given.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // The packet argument is null because packets are collected from the bitrate manager
            // two steps further on.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                // ogg_stream_pageout() yields a page only once enough data has gathered or the
                // stream ends; until then packets wait inside os.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    flushPage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Guarantees that the loop stops after the final pass: if no page flagged as the end came
        // out, whatever is still buffered is flushed and the loop is ended by hand.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) flushPage(og);
            eos = true;
        }
    }
    // Torn down in reverse order of set-up, since the block refers to the DSP state and the DSP
    // state refers to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Returns one sample for a phase counted in cycles, of which only the fractional part matters:
// 2.25 and 0.25 give the same value. Square and saw stay within 0.6 while sine and triangle reach
// 1. Noise ignores the phase and takes one draw from rng per call.
double osc(Wave w, double phase, Rng& rng) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(2 * M_PI * p);
        case Wave::Square:
            return p < 0.5 ? 0.6 : -0.6;
        case Wave::Triangle:
            // Starts at 1 for p = 0, falls to -1 at p = 0.5 and climbs back towards 1.
            return 4 * std::abs(p - 0.5) - 1;
        case Wave::Saw:
            return (2 * p - 1) * 0.6;
        case Wave::Noise:
            return rng.uniform(-1, 1);
    }
    return 0;
}

// Adds a note: frequency sweeping f0 -> f1, attack-decay envelope, at time t0 (s).
void tone(Samples& s, double t0, double dur, double f0, double f1, Wave w, double gain,
          uint32_t seed = 1) {
    // The generator restarts from seed on every call, so the same arguments give the same noise.
    // Layers that should not share a noise pattern need different seeds.
    Rng rng(seed);
    size_t start = static_cast<size_t>(t0 * kRate), n = static_cast<size_t>(dur * kRate);
    // The buffer only ever grows, and new room is silent. Notes are added to what is there, so
    // calls may overlap and come in any order. t0 and dur must not be negative, as they are
    // converted to unsigned counts.
    if (s.size() < start + n) s.resize(start + n, 0.0f);
    double phase = 0;
    double lowpass = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        // The sweep is exponential, so equal times cover equal musical intervals: 300 to 720 Hz
        // passes about 465 Hz halfway, not 510. f0 and f1 must both be above zero.
        double f = f0 * std::pow(f1 / f0, t);
        // Phase is accumulated rather than computed as f times time, which keeps the waveform
        // continuous while the frequency moves.
        phase += f / kRate;
        // The 5 ms ramp, about 110 samples, avoids a click at the start. The power curve reaches
        // zero at the end of the note and is down to about 0.33 at its midpoint.
        double env = std::min(1.0, i / (0.005 * kRate)) * std::pow(1 - t, 1.6);
        double v = osc(w, phase, rng);
        if (w == Wave::Noise) {  // noise pitched by a one-pole low-pass
            // f sets how much of each new noise value gets through: 900 Hz gives k = 0.15, a dull
            // rumble, while 6000 Hz and above gives 1 and leaves the noise unfiltered. The factor
            // 1.5 then lifts the level that filtering lowers.
            double k = std::min(1.0, f / 6000.0);
            lowpass += k * (v - lowpass);
            v = lowpass * 1.5;
        }
        s[start + i] += static_cast<float>(v * env * gain);
    }
}

// Equal temperament anchored at semitone 9 = 440 Hz: 0 gives about 261.6 Hz and 21 gives 880 Hz.
double note(int semitone) {
    return 440.0 * std::pow(2.0, (semitone - 9) / 12.0);
}  // 0 = C4

// Scales the buffer so that its loudest sample lands on peak; a mix peaking at 1.7 is halved for
// 0.85. The gains passed to tone() therefore only balance the layers within one sound. Silent or
// empty buffers are left alone, which avoids dividing by zero.
void normalise(Samples& s, double peak = 0.85) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v = static_cast<float>(v / m * peak);
}

// Builds the named effect by layering tone() calls. A name without a branch of its own gets the
// plain 600 to 900 Hz sweep at the end, so a misspelt name still produces a sound and no error.
Samples effect(const std::string& name) {
    Samples s;
    if (name == "buy") {
        tone(s, 0, 0.08, 880, 880, Wave::Square, 0.5);
        tone(s, 0.07, 0.12, 1320, 1320, Wave::Square, 0.5);
    } else if (name == "gold") {
        tone(s, 0, 0.07, note(24), note(24), Wave::Square, 0.5);
        tone(s, 0.06, 0.2, note(31), note(31), Wave::Square, 0.5);
    } else if (name == "jump1") {
        tone(s, 0, 0.22, 300, 720, Wave::Square, 0.5);
    } else if (name == "jump2") {
        tone(s, 0, 0.25, 420, 1100, Wave::Square, 0.5);
        tone(s, 0.05, 0.2, 600, 1400, Wave::Triangle, 0.3);
    } else if (name == "fly1") {
        tone(s, 0, 0.35, 900, 500, Wave::Noise, 0.6, 3);
    } else if (name == "hit") {
        tone(s, 0, 0.25, 160, 50, Wave::Sine, 0.9);
        tone(s, 0, 0.12, 2000, 300, Wave::Noise, 0.5, 4);
    } else if (name == "step") {
        tone(s, 0, 0.08, 180, 90, Wave::Triangle, 0.6);
    } else if (name == "pit") {
        tone(s, 0, 0.6, 700, 90, Wave::Triangle, 0.6);
    } else if (name == "mushroom") {
        tone(s, 0, 0.3, 200, 900, Wave::Sine, 0.7);
        tone(s, 0.05, 0.3, 300, 1200, Wave::Triangle, 0.3);
    } else if (name == "banana") {
        tone(s, 0, 0.4, 1200, 300, Wave::Saw, 0.5);
    } else if (name == "thorn") {
        tone(s, 0, 0.15, 3000, 1000, Wave::Noise, 0.7, 5);
        tone(s, 0.02, 0.2, 900, 600, Wave::Square, 0.3);
    } else if (name == "bucket") {
        tone(s, 0, 0.35, 520, 500, Wave::Triangle, 0.6);
        tone(s, 0, 0.35, 1310, 1290, Wave::Sine, 0.3);
        tone(s, 0, 0.1, 3000, 800, Wave::Noise, 0.4, 6);
    } else if (name == "bird") {
        for (int i = 0; i < 3; ++i) tone(s, i * 0.09, 0.08, 2400, 3200, Wave::Sine, 0.5);
    } else if (name == "baby") {
        tone(s, 0, 0.45, 600, 750, Wave::Triangle, 0.6);
        // Begins exactly when and at the pitch where the first part ends, so the two read as one
        // rise and fall.
        tone(s, 0.45, 0.3, 750, 500, Wave::Triangle, 0.5);
    } else if (name == "tomatoes") {
        tone(s, 0, 0.3, 800, 120, Wave::Noise, 0.9, 7);
    } else if (name == "by") {  // the sheep's bleat
        // Bursts last 0.08 s but start 0.07 s apart, so they overlap slightly and give a wavering
        // sound.
        for (int i = 0; i < 6; ++i) tone(s, i * 0.07, 0.08, 420, 380, Wave::Saw, 0.5);
    } else if (name == "spinach1" || name == "spinach2") {
        // Both variants climb five notes in steps of four semitones, the second starting five
        // semitones higher. Each note lasts two steps, so neighbours overlap.
        int base = name == "spinach1" ? 12 : 17;
        for (int i = 0; i < 5; ++i)
            tone(s, i * 0.06, 0.12, note(base + i * 4), note(base + i * 4), Wave::Square, 0.4);
    } else if (name == "up") {
        for (int i = 0; i < 4; ++i)
            tone(s, i * 0.07, 0.12, note(12 + i * 5), note(12 + i * 5), Wave::Triangle, 0.5);
    } else if (name == "dj") {
        tone(s, 0, 0.2, 500, 1500, Wave::Sine, 0.6);
    } else if (name == "sw") {
        tone(s, 0, 0.9, 500, 80, Wave::Square, 0.5);
    } else if (name == "continue") {
        tone(s, 0, 0.15, note(19), note(19), Wave::Sine, 0.7);
    } else if (name == "receive") {
        const int n[] = {12, 16, 19, 24};
        for (int i = 0; i < 4; ++i)
            tone(s, i * 0.08, 0.25, note(n[i]), note(n[i]), Wave::Triangle, 0.5);
    } else if (name == "lineage1" || name == "lineage2") {
        int b = name == "lineage1" ? 7 : 12;
        for (int i = 0; i < 6; ++i)
            tone(s, i * 0.05, 0.3, note(b + i * 2), note(b + i * 2), Wave::Sine, 0.4);
    } else if (name.rfind("winStar", 0) == 0) {
        // The last character must be a digit, as it sets the pitch: winStar1 plays note 24 and
        // winStar3 note 34, each doubled an octave higher.
        int k = name.back() - '0';
        tone(s, 0, 0.35, note(19 + k * 5), note(19 + k * 5), Wave::Square, 0.4);
        tone(s, 0.02, 0.4, note(31 + k * 5), note(31 + k * 5), Wave::Sine, 0.3);
    } else {
        tone(s, 0, 0.2, 600, 900, Wave::Sine, 0.5);
    }
    normalise(s, 0.8);
    return s;
}

// The tables below fill this by position, so the field order matters. The melody length alone
// fixes the duration; bass should hold a quarter as many entries to cover it exactly. loop decides
// whether music() adds drums.
struct Tune {
    int bpm;
    std::vector<int> melody;  // semitones from C4, -100 = rest; one per eighth note
    std::vector<int> bass;    // one per half bar
    Wave lead;
    bool loop;
};

Samples music(const Tune& t) {
    Samples s;
    // Two eighths per beat: at 150 bpm an eighth lasts 0.2 s, so a 64-step melody runs 12.8 s.
    double eighth = 60.0 / t.bpm / 2;
    double total = eighth * t.melody.size();
    s.assign(static_cast<size_t>(total * kRate), 0.0f);
    for (size_t i = 0; i < t.melody.size(); ++i)
        if (t.melody[i] > -100)
            tone(s, i * eighth, eighth * 1.6, note(t.melody[i]), note(t.melody[i]), t.lead, 0.35);
    double half = eighth * 4;
    for (size_t i = 0; i < t.bass.size(); ++i) {
        // Bass values use the same scale as the melody but sound two octaves lower, so 0 is C2.
        tone(s, i * half, half * 0.95, note(t.bass[i] - 24), note(t.bass[i] - 24), Wave::Triangle,
             0.5);
        if (t.loop) {
            tone(s, i * half, 0.08, 150, 50, Wave::Sine, 0.6);                    // kick
            tone(s, i * half + half / 2, 0.06, 6000, 3000, Wave::Noise, 0.2, 9);  // hat
        }
    }
    // Melody notes ring for 1.6 eighths, so a last note can run past the end. That tail is cut
    // before normalising, so it does not influence the level either.
    s.resize(static_cast<size_t>(total * kRate));  // loop points on the bar
    normalise(s, 0.7);
    return s;
}

}  // namespace

// Registers every sound with a callback that synthesises and encodes it only when its bytes are
// requested, and builds the XML list alongside so that names and paths agree.
void describeSounds(Content& c) {
    const char* effects[] = {"baby",     "banana",   "bird",     "bucket",   "buy",   "by",
                             "continue", "dj",       "fly1",     "gold",     "hit",   "jump1",
                             "jump2",    "lineage1", "lineage2", "mushroom", "pit",   "receive",
                             "spinach1", "spinach2", "step",     "sw",       "thorn", "tomatoes",
                             "up",       "winStar1", "winStar2", "winStar3"};
    // Serials follow list order: effects take 1000 to 1027 and tunes continue from 1028. Inserting
    // a name in the middle shifts the later serials and so changes the bytes of those files.
    uint32_t serial = 1000;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<musics>\n";
    for (const char* e : effects) {
        std::string name = e;
        std::string path = "sround/" + name + ".ogg";
        uint32_t ser = serial++;
        // Captures copies, because the callback runs after the loop variables are gone.
        c.data(path, "sound", [name, ser] { return encodeVorbis(effect(name), ser); });
        xml += "  <music name=\"" + name + "\" path=\"" + path + "\"/>\n";
    }
    // Major pentatonic phrases: meadow (bright), desert (minor-ish), snow (slow), menu, intro.
    const std::vector<std::pair<std::string, Tune>> tunes = {
        {"music1",
         {150,
          {12, 14, 16, 19, 21, 19, 16, 14, 12, 16, 19, 24, 21, 19,   16,   -100,
           14, 16, 19, 21, 24, 21, 19, 16, 14, 12, 14, 16, 12, -100, 7,    -100,
           12, 14, 16, 19, 21, 19, 16, 14, 12, 16, 19, 24, 26, 24,   21,   -100,
           19, 21, 24, 21, 19, 16, 14, 16, 12, 14, 12, 7,  12, -100, -100, -100},
          {0, 0, 5, 7, 0, 0, 5, 7, 0, 0, 5, 7, 9, 5, 7, 0},
          Wave::Square,
          true}},
        {"music2",
         {132,
          {9,  12, 14, 16, 14, 12, 9,  -100, 7,  9,  12, 9,    7, 4,    2,    -100,
           9,  12, 14, 16, 19, 16, 14, 12,   14, 12, 9,  7,    9, -100, -100, -100,
           16, 19, 21, 19, 16, 14, 12, -100, 14, 16, 14, 12,   9, 7,    9,    -100,
           9,  12, 14, 12, 9,  7,  4,  7,    9,  12, 9,  -100, 9, -100, -100, -100},
          {9, 9, 5, 7, 9, 9, 5, 4, 9, 9, 5, 7, 2, 4, 9, 9},
          Wave::Saw,
          true}},
        {"music3",
         {112,
          {16, -100, 19, 21, 19, -100, 16, 14, 12, -100, 14,   16,   14, -100, -100, -100,
           16, -100, 19, 24, 21, -100, 19, 16, 14, -100, 12,   14,   12, -100, -100, -100,
           21, -100, 19, 16, 19, -100, 21, 24, 26, -100, 24,   21,   19, -100, -100, -100,
           16, -100, 14, 12, 14, -100, 16, 19, 12, -100, -100, -100, 12, -100, -100, -100},
          {0, 0, 9, 9, 5, 5, 7, 7, 0, 0, 9, 9, 5, 7, 0, 0},
          Wave::Triangle,
          true}},
        {"musicZJM",
         {120,
          {12, 16, 19, 16, 21, 19, 16, 14, 12, 14, 16, 19, 16, 14,   12,   -100,
           17, 21, 24, 21, 19, 16, 14, 16, 19, 16, 14, 12, 14, -100, -100, -100},
          {0, 0, 5, 7, 5, 5, 7, 0},
          Wave::Triangle,
          true}},
        {"mh",
         {96,
          {7, 12, 16, 12, 19, 16, 12, 16, 9, 12, 17, 12, 21, 17, 12, 17,
           7, 11, 14, 11, 19, 14, 11, 14, 7, 12, 16, 12, 19, 16, 24, -100},
          {0, 0, 5, 5, 7, 7, 0, 0},
          Wave::Sine,
          true}},
        {"win",
         {160,
          {12, 16, 19, 24, -100, 19, 24, -100, 28, 28, 28, -100, -100, -100, -100, -100},
          {0, 5, 7, 0},
          Wave::Square,
          false}},
        {"failure",
         {100,
          {19, 18, 17, 16, -100, 12, -100, -100, 7, -100, -100, -100, -100, -100, -100, -100},
          {7, 5, 0, 0},
          Wave::Triangle,
          false}},
    };
    for (const auto& [name, tune] : tunes) {
        std::string path = "sround/" + name + ".ogg";
        uint32_t ser = serial++;
        // tunes is local to this function, so the callback needs its own copy of the tune.
        Tune t = tune;
        c.data(path, "sound", [t, ser] { return encodeVorbis(music(t), ser); });
        xml += "  <music name=\"" + name + "\" path=\"" + path + "\"/>\n";
    }
    xml += "</musics>\n";
    // Registered last, once both loops have added their entries to xml.
    c.data("sround/config/music.xml", "data", [xml] { return xml; });
}

}  // namespace assetgen
