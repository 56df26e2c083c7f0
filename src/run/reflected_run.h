#pragma once
// Reflected controllers of this area: one X(ClassName) per line (see
// src/app/reflected_classes.cpp).

// Gameplay-scene controllers.
#define LR_REFLECTED_RUN(X) \
    X(LevelManager)         \
    X(FTUEManager)          \
    X(LevelProgressManager) \
    X(Translate)
