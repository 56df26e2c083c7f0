// The game's clips measured the way an ear would judge them without speakers: level,
// DC, clicks at the edges and at the loop seam, length, and where their energy sits.
// With LR_SOUND_WAV_DIR set, each clip is also written there as a WAV to listen to.
#include "platform/audio/audio.h"
#include "platform/prefs/prefs.h"
#include "scenes/game_sounds.h"
#include "scenes/warning_sounds.h"
#include "scenes/hit_sounds.h"
#include "support/world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>

namespace lr::test {
namespace {

constexpr double kFull = 32767.0;

struct Measure {
    double peak = 0;       // of full scale
    double dc = 0;         // mean, of full scale
    double edgeIn = 0;     // largest step from silence over the first ms, of full scale
    double edgeOut = 0;    // largest sample in the last 2 ms
    double centroidHz = 0; // spectral centroid around the loudest moment
    double dominantHz = 0;
};

Measure measure(const AudioClip& c) {
    Measure m;
    const auto& s = c.samples;
    double sum = 0;
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += s[i];
        if (std::abs(s[i]) > std::abs(s[loudest])) loudest = i;
    }
    m.peak = std::abs(s[loudest]) / kFull;
    m.dc = sum / static_cast<double>(s.size()) / kFull;
    // A click is a jump: the onset may rise fast, but in small steps from zero.
    for (std::size_t i = 0; i < AudioClip::kSampleRate / 1000 && i < s.size(); ++i)
        m.edgeIn = std::max(m.edgeIn, std::abs(s[i] - (i ? s[i - 1] : 0)) / kFull);
    // The tail must have died away for good.
    for (std::size_t i = 0; i < AudioClip::kSampleRate / 500 && i < s.size(); ++i)
        m.edgeOut = std::max(m.edgeOut, std::abs(s[s.size() - 1 - i]) / kFull);
    // A Hann-windowed DFT of 4096 samples from the loudest moment, in 10 Hz steps.
    constexpr std::size_t kWindow = 4096;
    const std::size_t from = std::min(loudest > 512 ? loudest - 512 : 0, s.size() > kWindow ? s.size() - kWindow : 0);
    double weighted = 0, total = 0, best = 0;
    for (double hz = 40; hz < 8000; hz += 10) {
        double re = 0, im = 0;
        const double w = 2 * std::numbers::pi * hz / AudioClip::kSampleRate;
        for (std::size_t i = 0; i < kWindow && from + i < s.size(); ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kWindow);
            const double x = s[from + i] * hann;
            re += x * std::cos(w * static_cast<double>(i));
            im += x * std::sin(w * static_cast<double>(i));
        }
        const double power = re * re + im * im;
        weighted += hz * power;
        total += power;
        if (power > best) {
            best = power;
            m.dominantHz = hz;
        }
    }
    m.centroidHz = total > 0 ? weighted / total : 0;
    return m;
}

void writeWav(const std::string& path, const AudioClip& c) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(c.samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(AudioClip::kSampleRate);
    u32(AudioClip::kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(c.samples.data()), bytes);
}

struct Expected {
    const char* name;
    float seconds;
    double minCentroid, maxCentroid;  // where the clip's energy should sit, Hz
};
// By index, as the callers play them.
constexpr Expected kEffects[] = {
    {"share_chime", 0.5f, 700, 3000},  {"go_beep", 0.6f, 700, 3000},   {"thrown_swish", 0.8f, 40, 700},
    {"coin_ping", 0.32f, 1000, 4000},  {"fuel_glug", 0.45f, 250, 1500}, {"nitro_whoosh", 0.8f, 150, 3000},
    {"magnet_hum", 0.55f, 300, 1500},  {"oil_slide", 0.55f, 300, 2000}, {"crash_hit", 0.8f, 40, 700},
};

// The checks every one-shot clip meets; with LR_SOUND_WAV_DIR set its figures are printed
// and the clip is written there as `file`.wav.
Measure checkOneShot(const AudioClip& c, const Expected& e, const std::string& file) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.name, e.name);
    EXPECT_NEAR(c.lengthSeconds, e.seconds, 0.001f);
    const Measure m = measure(c);
    EXPECT_LT(m.peak, 0.9) << "no clipping, and headroom for several at once";
    EXPECT_GT(m.peak, 0.4) << "loud enough to hear over the music";
    EXPECT_LT(std::abs(m.dc), 0.002);
    EXPECT_LT(m.edgeIn, 0.03) << "starts without a click";
    EXPECT_LT(m.edgeOut, 0.005) << "ends without a click";
    EXPECT_EQ(c.samples.front(), 0);
    EXPECT_EQ(c.samples.back(), 0);
    EXPECT_GT(m.centroidHz, e.minCentroid);
    EXPECT_LT(m.centroidHz, e.maxCentroid);
    if (const char* dir = std::getenv("LR_SOUND_WAV_DIR")) {
        std::printf("%-15s %-13s %.2f s peak %.2f dc %+.4f onset step %.3f centroid %5.0f Hz dominant %5.0f Hz\n",
                    file.c_str(), c.name.c_str(), static_cast<double>(c.lengthSeconds), m.peak, m.dc, m.edgeIn,
                    m.centroidHz, m.dominantHz);
        writeWav(std::string(dir) + "/" + file + ".wav", c);
    }
    return m;
}

TEST(SoundClipsTest, EveryEffectIsCleanSafelyBelowFullScaleAndAsLongAsMeant) {
    const auto& clips = gameEffectClips();
    ASSERT_EQ(clips.size(), std::size(kEffects));
    for (std::size_t i = 0; i < clips.size(); ++i)
        checkOneShot(*clips[i], kEffects[i], std::to_string(i) + "_" + clips[i]->name);
}

// The warnings beside the table: clean like the effects, and each with its own voice, its
// strongest pitch where its source sings (the siren's two notes, the horn's chord, the
// rotor's low beat).
TEST(SoundClipsTest, TheHazardWarningsAreCleanAndEachSoundsLikeItsHazard) {
    struct Warning {
        ClipRef clip;
        Expected e;
        double minDominant, maxDominant;
    };
    const WarningClips& w = warningClips();
    const Warning warnings[] = {
        {w.siren, {"siren", 1.6f, 700, 2500}, 640, 880},
        {w.horn, {"horn", 1.3f, 300, 1500}, 270, 420},
        {w.rotor, {"rotor", 1.8f, 60, 900}, 40, 300},
    };
    for (const Warning& x : warnings) {
        ASSERT_NE(x.clip, nullptr) << x.e.name;
        const Measure m = checkOneShot(*x.clip, x.e, std::string("warning_") + x.e.name);
        EXPECT_GE(m.dominantHz, x.minDominant) << x.e.name;
        EXPECT_LE(m.dominantHz, x.maxDominant) << x.e.name;
    }
    EXPECT_EQ(gameEffectClips().size(), std::size(kEffects)) << "the effect table keeps its nine clips";
}

// The hit feedback's sounds, beside the table: a catch's siren hi-lo over a thump sits in
// the middle, a train's blow low, the lost coins' pings high.
TEST(SoundClipsTest, TheHitSoundsAreCleanToo) {
    const HitSounds& s = hitSounds();
    for (const auto& [clip, e] : {std::pair{s.busted, Expected{"busted", 0.9f, 300, 2500}},
                                  std::pair{s.wrecked, Expected{"wrecked", 1.3f, 40, 900}},
                                  std::pair{s.coinsLost, Expected{"coins_lost", 0.5f, 800, 4000}}}) {
        ASSERT_NE(clip, nullptr) << e.name;
        checkOneShot(*clip, e, std::string("hit_") + e.name);
    }
    EXPECT_EQ(hitSounds().busted.get(), s.busted.get()) << "made once and shared";
}

TEST(SoundClipsTest, TheMusicLoopsWithoutASeamOrASilentBeat) {
    // Made once for the process, whether the front end had it made ahead on a worker or not.
    prepareGameMusic();
    const ClipRef first = gameMusicLoop();
    prepareGameMusic();
    EXPECT_EQ(gameMusicLoop().get(), first.get());
    const AudioClip& c = *first;
    EXPECT_NEAR(c.lengthSeconds, 16.f, 0.001f);
    const Measure m = measure(c);
    EXPECT_LT(m.peak, 0.9);
    EXPECT_GT(m.peak, 0.5);
    EXPECT_LT(std::abs(m.dc), 0.002);
    // The seam is no bigger a step than the music makes anywhere inside.
    const auto& s = c.samples;
    int inside = 0;
    for (std::size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), inside / 2);
    // Every beat carries sound: no gap as the loop turns.
    const std::size_t beat = AudioClip::kSampleRate / 2;
    for (std::size_t b = 0; b * beat < s.size(); ++b) {
        double energy = 0;
        for (std::size_t i = b * beat; i < std::min(s.size(), (b + 1) * beat); ++i) energy += double(s[i]) * s[i];
        EXPECT_GT(std::sqrt(energy / static_cast<double>(beat)) / kFull, 0.03) << "beat " << b;
    }
    if (const char* dir = std::getenv("LR_SOUND_WAV_DIR")) {
        std::printf("music %.1f s peak %.2f dc %+.4f centroid %.0f Hz seam %d inside %d\n",
                    static_cast<double>(c.lengthSeconds), m.peak, m.dc, m.centroidHz,
                    std::abs(s.front() - s.back()), inside);
        writeWav(std::string(dir) + "/music_loop.wav", c);
    }
}

class SoundSettingsTest : public WorldTest {
protected:
    SoundSettingsTest() {
        Prefs::resetForTests();
        AudioBackend::reset();
        // A scene like the run's: a sound manager with no sliders or buttons.
        engine.registerScene(0, "Run", [] { makeSoundManager(nullptr); });
    }
    ~SoundSettingsTest() override {
        Prefs::resetForTests();
        AudioBackend::reset();
    }
    float musicStartedAt() {
        for (const PlayedSound& p : AudioBackend::played())
            if (p.clip == "music_loop") return p.volume;
        ADD_FAILURE() << "the music never started";
        return -1;
    }
};

TEST_F(SoundSettingsTest, ASceneWithoutSlidersPlaysTheMusicAtTheStoredVolume) {
    for (const auto& [stored, heard] : {std::pair{-1, 0.4f}, {0, 0.f}, {7, 0.7f}, {10, 1.f}, {40, 1.f}}) {
        SCOPED_TRACE(stored);
        AudioBackend::reset();
        if (stored >= 0) Prefs::setInt("MusicVolume", stored);
        engine.loadSceneImmediate(0);
        frames(2);
        EXPECT_FLOAT_EQ(musicStartedAt(), heard);
    }
}

}  // namespace
}  // namespace lr::test
