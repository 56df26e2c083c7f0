#pragma once
// What the world looks like: cameras, lights, fog and ambient colours, stand-in
// visuals with their materials, effects and animators, and the frame's draw list.
//
// There is no art yet, so every object that should be seen carries a Visual: a
// coloured, labelled box. The main camera projects the boxes with a perspective of
// its field of view; the far clip plane culls what lies beyond it (the game's frozen
// state sets it to 1 so almost nothing is drawn behind its panels).
#include "platform/core/object.h"
#include "platform/render/draw_list.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// The camera that draws the world. y is up; the camera looks along its own +z.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    /// Vertical field of view in degrees over a 9:16 screen's height; a taller screen keeps
    /// the same scale and sees more above and below. Bad values are logged and replaced by 60.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    /// Distance in world units past which nothing is drawn.
    float farClipPlane() const { return farClipPlane_; }
    void setFarClipPlane(float distance);
    float nearClipPlane() const { return nearClipPlane_; }
    Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1};

    /// The first camera, in creation order, that is enabled on an active object; or null.
    static Camera* main();

    std::string_view typeName() const override { return "Camera"; }

private:
    float fieldOfView_ = 60;
    float farClipPlane_ = 1000;
    float nearClipPlane_ = 0.3f;
};

/// A directional light; its colour times intensity shades every visual.
class Light : public Component {
public:
    Light();
    ~Light() override;
    Rgba color{1, 1, 1, 1};
    float intensity = 1;
    /// The first enabled light on an active object (the scene's sun); or null.
    static Light* sun();
    std::string_view typeName() const override { return "Light"; }
};

/// Scene-wide render values; class-wide, so they live for the process.
struct RenderSettings {
    static inline Rgba fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline bool fogEnabled = false;
    /// Linear fog: no tint nearer than fogStart, full fogColor at fogEnd (world units).
    static inline float fogStart = 20;
    static inline float fogEnd = 200;
    static inline Rgba ambientLight{0.5f, 0.5f, 0.5f, 1};
    /// Restores the start values (tests).
    static void reset();
};

/// Float properties and texture offsets by name, as a shader would read them.
class Material {
public:
    std::string name;
    /// The named float, or fallback when it was never set.
    float getFloat(std::string_view property, float fallback = 0) const;
    void setFloat(std::string_view property, float value);
    bool hasFloat(std::string_view property) const;
    /// The stored key string of a set float (stable while the material lives), or null.
    const RecycledString* keyOf(std::string_view property) const;
    Vec2 getTextureOffset(std::string_view texture) const;
    void setTextureOffset(std::string_view texture, Vec2 offset);
    /// getFloat("_DissolveAmount"), without the lookup (the draw list reads it for every visual).
    float dissolveAmount() const { return dissolveAmount_; }

private:
    // Made with every visual that fades or scrolls: the nodes are recycled with it.
    template <class V>
    using Table = std::map<RecycledString, V, std::less<>, Recycling<std::pair<const RecycledString, V>>>;
    Table<float> floats_;
    float dissolveAmount_ = 0;
    Table<Vec2> offsets_;
};

/// Every shape fills the Visual's `size` box (times the object's scale), centred on
/// the object. Faces turned away from the camera are not drawn; each drawn face is
/// shaded by how it faces the key light (tops brightest, then backs/fronts, then sides).
enum class VisualShape : std::uint8_t {
    Box,       // six faces
    Flat,      // one face at the object's height, seen from above (road, lane marks, decals)
    Wedge,     // a ramp: 0 high at local -z, full height at +z (rising away from a car driving +z)
    Cylinder,  // round across local x: wheels, barrels and logs lying across the road (12 sides)
    Column,    // round about local y: tanks, poles, towers, a helicopter rotor hub (12 sides)
    Disc,      // a flat ellipse of size.x by size.z seen from above: fields, shadows, light pools
};

/// What an object looks like: a shape of `size` (times the object's scale) centred on
/// the object, in `color`, with `label` written on its top. Composite looks are child
/// objects, each with its own Visual (sharing one `sharedMaterial` to dissolve as one).
/// The material's "_DissolveAmount" (0 shown, 1 gone) fades the faces and shrinks each
/// towards its centre, so a body breaks up as it goes.
///
/// Draw order: flats and discs lying low (world y <= 0.3) draw first, lowest first (a
/// lane mark at 0.02 over the asphalt at 0); then every other face from the farthest
/// (distance of its centre from the camera) to the nearest.
class Visual : public Component {
public:
    Visual();
    ~Visual() override;
    Rgba color{0.8f, 0.8f, 0.8f, 1};
    Vec3 size{1, 1, 1};
    std::string label;
    VisualShape shape = VisualShape::Box;
    /// Lights, flames, glowing signs: shown in `color` whatever the sun and ambient (fog still tints).
    bool emissive = false;
    /// The label's letters: their colour (its alpha times the visual's), and their height
    /// in world units; on the screen they stay between 14 and 120 x labelHeight
    /// reference pixels tall, so a sign far off still reads and one close by stays whole.
    Rgba labelColor{1, 1, 1, 1};
    float labelHeight = 0.6f;
    /// A band of `outlineWidth` reference pixels around the shape's outline on the
    /// screen, in this colour (fading with the material); alpha 0 draws none.
    Rgba outlineColor{0, 0, 0, 0};
    float outlineWidth = 6;
    Material material;
    /// When set, drawn with this material instead (one material shared by many bodies).
    std::shared_ptr<Material> sharedMaterial;
    const Material& activeMaterial() const { return sharedMaterial ? *sharedMaterial : material; }
    /// False while the one-shot Effect on this object or an ancestor has finished its play.
    bool effectShowing() const { return !effectEnded_; }
    std::string_view typeName() const override { return "Visual"; }
    /// Every live visual in creation order (the draw list walks these).
    static const std::vector<Visual*>& all();

private:
    friend struct VisualDrawCache;  // the draw list's geometry of this visual, kept between frames
    friend class Effect;
    std::uint32_t cacheSlot_ = 0xFFFFFFFFu;
    bool effectEnded_ = false;
};

/// A particle-like effect: plays from its start whenever its object is activated
/// again (the game replays effects by deactivating and re-activating them). Once a
/// play that does not loop has run its duration, the visuals of its object and its
/// children draw nothing until the next play, as spent particles leave nothing behind;
/// the object itself stays active.
class Effect : public Component {
public:
    /// Seconds of scaled time one play lasts.
    float duration = 1;
    bool loop = false;
    bool isPlaying() const;
    /// Seconds of scaled time since the current play began.
    float time() const { return time_; }
    void restart();

    void onEnable() override { restart(); }
    void update() override;
    std::string_view typeName() const override { return "Effect"; }

private:
    void showVisuals(bool on);
    float time_ = 0;
    bool ended_ = false;
};

/// Animation states by name, each with a length in seconds; events at normalised
/// times call handlers by name. Advances in update() by scaled frame time x speed.
/// Enabling it (or activating its object) replays the first state from its start.
class Animator : public Component {
public:
    /// Adds (or replaces) a state; the first one added is the default.
    void addState(std::string_view name, float lengthSeconds, bool loop = false);
    /// An event in a state at a normalised time (0 .. 1) calling the named handler.
    void addEvent(std::string_view state, float normalizedTime, std::string_view handler);
    /// Registers what an event name calls; with an owner the handler dies with it.
    void setHandler(std::string_view name, std::function<void()> fn, Component* owner = nullptr);

    /// Jumps to a state at a normalised time; events are raised only by advancing.
    void play(std::string_view state, float normalizedTime = 0);
    float speed = 1;
    /// The current state's name, or empty before any state exists.
    std::string_view currentState() const;
    float normalizedTime() const { return normalized_; }
    /// Length in seconds of the first state (the default clip), 0 without states.
    float firstClipLength() const;
    float stateLength(std::string_view state) const;
    bool hasState(std::string_view state) const;

    void onEnable() override;
    void update() override;
    std::string_view typeName() const override { return "Animator"; }

    /// Advances by dt seconds (what update does with the scaled frame time).
    void advance(float dt);

private:
    // A falling car gets its parachute's animator each time one is made: its states,
    // events and handlers live in recycled storage.
    struct Event {
        float at;
        RecycledString handler;
    };
    struct State {
        RecycledString name;
        float length = 1;
        bool loop = false;
        RecycledVector<Event> events;
    };
    struct Handler {
        std::function<void()> fn;
        Weak<Component> owner;
        bool owned = false;
        bool warned = false;
    };
    State* find(std::string_view name);
    const State* find(std::string_view name) const;
    void raise(const Event& e);
    void raiseBetween(const State& s, float from, float to, bool inclusiveFrom);

    RecycledVector<State> states_;
    std::map<RecycledString, Handler, std::less<>, Recycling<std::pair<const RecycledString, Handler>>> handlers_;
    RecycledVector<RecycledString> warnedMissing_;
    int current_ = -1;
    float normalized_ = 0;
    bool fromInclusive_ = true;
    std::uint64_t playGeneration_ = 0;
};

/// The world part of a frame (the whole frame: platform/frame/frame_draw_list.h): clear
/// with the camera's background, then the visuals. Reuses dl's buffers.
void buildWorldDrawList(DrawList& dl);

/// Where a world point lands on the screen, in reference units, and its depth.
struct Projected {
    float x = 0, y = 0;
    float depth = 0;
    bool visible = false;  // in front of the near plane and not past the far clip
};
/// Projects a world point through a camera onto the 1080 x 1920 reference screen.
Projected projectPoint(const Camera& cam, const Vec3& world);
/// Reference units on screen per unit of x / z in the camera's view: set by the 9:16
/// height, so the road is as wide on every screen shape.
float focalLength(const Camera& cam);

/// The colour a surface of colour c at the given depth shows after light and fog.
Rgba shadeColor(const Rgba& c, float depth);
/// The same for a face turned `facing` (0 .. 1) towards the key light; shadeColor is facing 1.
Rgba shadeFace(const Rgba& c, float depth, float facing);
/// Only the fog's tint at a depth (emissive surfaces); alpha is kept.
Rgba fogColor(const Rgba& c, float depth);

}  // namespace lr
