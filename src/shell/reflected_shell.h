#pragma once
// Reflected controllers of this area: one X(ClassName) per line (see
// src/app/reflected_classes.cpp).

// Splash, loading and sound controllers.
#define LR_REFLECTED_SHELL(X) \
    X(SplashScreen)           \
    X(LoadingManager)         \
    X(SoundManager)           \
    X(LoadingBar)             \
    X(FakeLoadingPanel)       \
    X(OnEnableKillThis)
