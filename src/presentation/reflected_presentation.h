#pragma once
// Reflected controllers of this area: one X(ClassName) per line (see
// src/app/reflected_classes.cpp).

// Small motion behaviours.
#define LR_REFLECTED_PRESENTATION(X) \
    X(AnimationManager)              \
    X(LeftRightMove)                 \
    X(LeftRightScale)                \
    X(RotateAround)                  \
    X(DayAndNightCycle) \
    X(GlossTimeScript) \
    X(ClampXPosition) \
    X(FixXPosition) \
    X(FollowPosition) \
    X(LeftRightFade) \
    X(MovingArrow) \
    X(ProgressFollowIcon) \
    X(LevelClearPanel) \
    X(HazardWarnings) \
    X(HitFeedback)
