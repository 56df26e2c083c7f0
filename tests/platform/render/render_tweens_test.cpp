/*
 * Checks that light, fog, ambient, camera and material values move linearly from where they stand
 * to a target as the world's clock advances. Tweens are started on one host component, apart from
 * the object they change, and advance() is what moves them. The tests then read the changed object
 * or the static RenderSettings.
 */
#include "platform/render/render_tweens.h"

#include "support/world.h"

namespace lr {
namespace {

class RenderTweensTest : public test::WorldTest {
protected:
    RenderTweensTest() {
        // RenderSettings is static, so it is reset here and in the destructor to keep one test's
        // colours out of the next.
        RenderSettings::reset();
        host = &Object::create("DayAndNightCycle").addComponent<Effect>();
        Object& c = Object::create("Main Camera");
        cam = &c.addComponent<Camera>();
        sun = &Object::create("Sun").addComponent<Light>();
    }
    ~RenderTweensTest() override { RenderSettings::reset(); }
    Component* host = nullptr;
    Camera* cam = nullptr;
    Light* sun = nullptr;
};

TEST_F(RenderTweensTest, DayNightColoursFadeLinearlyOverTheirDuration) {
    const Rgba night{0, 0, 0.2f, 1};
    tween::lightColor(*host, *sun, night, 1);
    tween::fogColor(*host, night, 1);
    tween::ambientLight(*host, night, 1);
    tween::cameraBackground(*host, *cam, night, 1);
    advance(0.5);
    EXPECT_NEAR(sun->color.r, 0.5f, 0.02f);
    EXPECT_NEAR(RenderSettings::fogColor.r, 0.25f, 0.02f);
    EXPECT_NEAR(RenderSettings::ambientLight.g, 0.25f, 0.02f);
    // Now 1.1 s have passed, beyond the 1 s duration, so values must equal the target exactly.
    advance(0.6);
    EXPECT_FLOAT_EQ(sun->color.b, 0.2f);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.b, 0.2f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.b, 0.2f);
    EXPECT_FLOAT_EQ(cam->backgroundColor.r, 0);
}

TEST_F(RenderTweensTest, CameraValuesAndDissolveTweenAndDieWithTheirObject) {
    tween::fieldOfView(*host, *cam, 90, 1);
    tween::farClipPlane(*host, *cam, 1, 1);
    advance(1.05);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 90);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 1);

    Object& car = Object::create("PlayerCar");
    auto& body = car.addComponent<Visual>();
    body.material.setFloat("_DissolveAmount", 1);
    bool done = false;
    tween::materialFloat(*host, body, "_DissolveAmount", 0, 2).onComplete([&done] { done = true; });
    advance(1);
    EXPECT_NEAR(body.material.getFloat("_DissolveAmount"), 0.5f, 0.02f);
    // Only the target's object goes; the host lives on, halfway through the two-second fade.
    car.destroy();
    advance(2);
    EXPECT_FALSE(done) << "a tween whose target is destroyed ends without completion";

    auto shared = std::make_shared<Material>();
    tween::materialFloat(*host, shared, "_DissolveAmount", 1, 0.5f);
    advance(0.6);
    EXPECT_FLOAT_EQ(shared->getFloat("_DissolveAmount"), 1);
}

}  // namespace
}  // namespace lr
