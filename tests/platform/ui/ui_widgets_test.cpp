/*
 * Checks how the basic widgets and the key input treat ordinary, extreme and non-numeric input.
 * Each widget test builds its widget under a root, calls the setters and reads back the value, the
 * text or the screen rectangle, and where bad input must be reported it also searches the log.
 * Number texts are compared with a slow digit-by-digit oracle that shares no code with the
 * widget's setter. The key test feeds presses and releases straight to the input layer and records
 * what the listeners hear.
 */
#include "platform/core/number_text.h"
#include "platform/ui/key_input.h"
#include "ui_fixture.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace lr::test {
namespace {

using UiWidgetsTest = UiTest;

// The rounding written the plain way, as the oracle: every digit of the exact value, then
// halves rounded away from zero by hand, no "-0".
std::string referenceFixed(double v, int decimals) {
    // NaN is the one value that differs from itself, and it must be caught before the sign test
    // because it compares false with 0.
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    decimals = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    // Working on the magnitude makes a half round away from zero for both signs; the sign is put
    // back at the end.
    std::string s = fmt::format("{:.60f}", std::fabs(v));
    const std::size_t dot = s.find('.');
    // The first dropped digit decides alone: 5 or more means at least half is being cut off. 0.125
    // with 2 decimals drops a 5 and becomes 0.13.
    const bool up = s[dot + static_cast<std::size_t>(decimals) + 1] >= '5';
    // With no decimals the point goes too, so 2.5 is cut to "2" and then raised to "3".
    s.resize(dot + static_cast<std::size_t>(decimals) + (decimals > 0 ? 1 : 0));
    if (up) {
        std::size_t i = s.size();
        // The carry runs leftwards, turning each 9 into 0 and stepping over the point, until a
        // digit can take the one.
        while (i-- > 0) {
            if (s[i] == '.') continue;
            if (s[i] != '9') {
                ++s[i];
                break;
            }
            s[i] = '0';
        }
        // The index wraps to the largest size_t only when no digit took the carry. 99.96 with 1
        // decimal is cut to "99.9", becomes "00.0" and gains a leading 1: "100.0".
        if (i == static_cast<std::size_t>(-1)) s.insert(s.begin(), '1');
    }
    // Zero is judged after rounding, so -0.004 with 2 decimals gives "0.00", while -0.5 with none
    // gives "-1".
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    return (v < 0 && !zero ? "-" : "") + s;
}

TEST_F(UiWidgetsTest, SliderClampsRoundsAndRaisesOnlyOnChange) {
    Object& root = makeRoot("root").gameObject();
    auto& s = makeRect("s", &root, {100, 20}).gameObject().addComponent<UiSlider>();
    std::vector<float> seen;
    s.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    s.setRange(0, 10);
    s.setValue(4);
    s.setValue(4);
    s.setValue(42);
    s.setValue(-1);
    s.wholeNumbers = true;
    s.setValue(2.6f);
    s.setValue(3.4f);  // rounds to the value it has
    s.setValueWithoutNotify(7);
    // Only 7 lay outside the new range, and unlike the silent set before it this clamp is heard,
    // which is the last 5 in the list.
    s.setRange(0, 5);  // re-clamps 7 to 5
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 0, 3, 5}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1.f);

    s.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.value(), 0.f);
    EXPECT_TRUE(Log::contains("slider 's' value nan"));
    // A reversed range is refused, and the earlier maximum of 5 stays.
    s.setRange(3, 1);
    EXPECT_EQ(s.maxValue(), 5.f);
}

// The stack-formatted texts (fixedText's too) must show exactly what the oracle shows,
// carries, signs and the far ends of a double included, and must reuse the text's buffer
// on a refresh.
TEST_F(UiWidgetsTest, NumberTextsMatchFixedTextAndReuseTheirBuffer) {
    Object& root = makeRoot("root").gameObject();
    auto& t = makeRect("t", &root, {100, 20}).gameObject().addComponent<UiText>();
    const double inf = std::numeric_limits<double>::infinity();
    // Decimals outside 0 to 15 are clamped, which 20 and -1 exercise. 9.995 is stored slightly
    // below its written value, so 2 decimals give 9.99 and not 10.00.
    struct Case {
        double v;
        int decimals;
    } cases[] = {
        {0.125, 2},   {2.5, 0},      {-0.5, 0},      {99.96, 1},        {999.5, 0},  {-999.5, 0},
        {-0.004, 2},  {-0.0, 1},     {9.995, 2},     {0.05, 1},         {1234.4, 0}, {7, 3},
        {1e-300, 15}, {-1e300, 2},   {1.7976931348623157e308, 0},       {123.456, 20},
        {42.42, -1},  {std::nan(""), 1}, {inf, 0},   {-inf, 2},         {0.999999, 5},
    };
    for (const auto& c : cases) {
        t.setFixed(c.v, c.decimals);
        EXPECT_EQ(t.text, referenceFixed(c.v, c.decimals)) << c.v << " with " << c.decimals;
    }
    // Values screens show, over every magnitude and number of decimals, halves included.
    std::mt19937_64 rng(7);
    // The fixed seed repeats the same values on every run. Magnitudes span 2^-70 to 2^69.
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(rng() % 16);
        const double magnitude = std::ldexp(1.0, static_cast<int>(rng() % 140) - 70);
        double v = std::uniform_real_distribution<double>(-1, 1)(rng) * magnitude;
        if (i % 4 == 0) v = std::round(v * 1000) / 1000 + 0.0005;  // near a decimal half
        if (i % 7 == 0) v = static_cast<double>(static_cast<long long>(v * 1e6)) / 64;  // exact binary fractions
        t.setFixed(v, decimals);
        // The hexadecimal form in the message names the exact double, which a shortened decimal
        // could not.
        ASSERT_EQ(t.text, referenceFixed(v, decimals)) << fmt::format("{:a}", v) << " with " << decimals;
    }
    // The smallest long long has no positive counterpart, so a formatter that simply negates would
    // overflow on it.
    for (long long n : {0LL, -7LL, 12345LL, std::numeric_limits<long long>::min()}) {
        t.setNumber(n);
        EXPECT_EQ(t.text, std::to_string(n));
    }

    // A text too long for the string's own buffer: a refresh, same value or a new one of
    // the same length, writes into the buffer it has.
    t.setFixed(1e40, 2);
    // Taken after the first long text, when the string has already grown to hold its 44
    // characters.
    const char* buffer = t.text.data();
    t.setFixed(1e40, 2);
    t.setFixed(2e40, 2);
    EXPECT_EQ(t.text, referenceFixed(2e40, 2));
    EXPECT_EQ(fixedText(2e40, 2), t.text);
    EXPECT_EQ(t.text.data(), buffer);
    t.setText("shown");
    EXPECT_EQ(t.text, "shown");
}

TEST_F(UiWidgetsTest, ScrollPositionClampsAndMovesTheContent) {
    Object& root = makeRoot("root").gameObject();
    UiRect& view = makeRect("view", &root, {1000, 300});  // screen x 40..1040
    auto& scroll = view.gameObject().addComponent<UiScrollView>();
    UiRect& content = makeRect("content", &view.gameObject(), {3000, 300}, {123, 0});
    scroll.content = &content;
    const struct {
        // The content is 2000 wider than the view, so its left edge belongs at 40 - 2000 *
        // position; 0.5 gives -960. The starting offset of 123 must leave no trace.
        float set, position, left;
    } cases[] = {{0, 0, 40}, {1, 1, 40 - 2000}, {0.5f, 0.5f, 40 - 1000}, {-0.2f, 0, 40}, {1.5f, 1, 40 - 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        scroll.setHorizontalNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), c.position);
        EXPECT_NEAR(content.screenRect().x, c.left, 1e-2f);
    }
    // Under a scaled view the content still lines up with the view's edges on screen.
    view.transform().setLocalScale({0.5f, 0.5f, 1});
    scroll.setHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content.screenRect().x + content.screenRect().z, view.screenRect().x + view.screenRect().z, 1e-2f);

    scroll.setHorizontalNormalizedPosition(std::nanf(""));
    EXPECT_EQ(scroll.horizontalNormalizedPosition(), 0.f);
    EXPECT_TRUE(Log::contains("scroll position of 'view'"));
}

TEST_F(UiWidgetsTest, FillAmountClampsAndRejectsNonNumbers) {
    Object& root = makeRoot("root").gameObject();
    auto& img = makeRect("FuelImage", &root, {100, 20}).gameObject().addComponent<UiImage>();
    img.setFillAmount(0.25f);
    EXPECT_EQ(img.fillAmount(), 0.25f);
    img.setFillAmount(1.2f);
    EXPECT_EQ(img.fillAmount(), 1.f);
    img.setFillAmount(-0.01f);
    EXPECT_EQ(img.fillAmount(), 0.f);
    EXPECT_EQ(Log::count(), 0u) << "overshoot is ordinary";
    // Infinity is clamped like other overshoot but, unlike 1.2 or -0.01, is also logged.
    img.setFillAmount(std::numeric_limits<float>::infinity());
    EXPECT_EQ(img.fillAmount(), 1.f);
    EXPECT_TRUE(Log::contains("fill amount of 'FuelImage' is inf"));
}

TEST_F(UiWidgetsTest, BestFitShrinksToTheRectButNotBelowTheMinimum) {
    Object& root = makeRoot("root").gameObject();
    auto& t = makeRect("t", &root, {550, 100}).gameObject().addComponent<UiText>();
    t.fontSize = 80;
    t.text = "short";
    EXPECT_EQ(t.resolvedFontSize(), 80.f) << "best fit off";
    t.bestFit = true;
    EXPECT_EQ(t.resolvedFontSize(), 80.f) << "fits already";
    // These numbers imply a glyph width of 0.55 of the font size: 550 / (20 * 0.55) = 50.
    t.text = std::string(20, 'x');  // 20 glyphs in 550 units
    EXPECT_NEAR(t.resolvedFontSize(), 50.f, 1e-3f);
    // Here the height limits: three lines at 1.2 of the font size take 3.6 sizes, so 100 / 3.6 is
    // about 27.8.
    t.text = "a\nb\nc";  // three lines in 100 units tall
    EXPECT_NEAR(t.resolvedFontSize(), 100.f / 3.6f, 1e-3f);
    t.text = std::string(500, 'x');
    EXPECT_EQ(t.resolvedFontSize(), t.bestFitMinSize);
    auto& wide = makeRect("wide", &root, {550, 1000}).gameObject().addComponent<UiText>();
    wide.bestFit = true;
    wide.fontSize = 1000;
    // Counting bytes instead of glyphs would give 50 here and not 100.
    for (int i = 0; i < 10; ++i) wide.text += "\xC3\xA9";  // ten glyphs in twenty bytes
    EXPECT_NEAR(wide.resolvedFontSize(), 100.f, 1e-3f);
}

TEST_F(UiWidgetsTest, KeysReachListenersOncePerChange) {
    std::vector<std::pair<Key, bool>> heard;
    Object& car = Object::create("car");
    auto& guard = car.addComponent<UiRect>();
    const ListenerId plain = KeyInput::onKey([&](Key k, bool down) { heard.emplace_back(k, down); });
    int guarded = 0;
    // The guard ties this listener to the car's component, so it hears the Left press and release
    // but not Back, which comes after the car is gone.
    KeyInput::onKey([&](Key, bool) { ++guarded; }, &guard);
    KeyInput::deliver(Key::Left, true);
    KeyInput::deliver(Key::Left, true);  // auto-repeat
    EXPECT_TRUE(KeyInput::isDown(Key::Left));
    KeyInput::deliver(Key::Left, false);
    KeyInput::deliver(Key::Right, false);  // never pressed
    car.destroy();
    // The destruction has to be carried out before the next key for the guard to count as lost.
    engine.flushDestroyed();
    KeyInput::deliver(Key::Back, true);
    KeyInput::remove(plain);
    KeyInput::deliver(Key::Back, false);
    EXPECT_EQ(heard, (std::vector<std::pair<Key, bool>>{{Key::Left, true}, {Key::Left, false}, {Key::Back, true}}));
    EXPECT_EQ(guarded, 2);
}

}  // namespace
}  // namespace lr::test
