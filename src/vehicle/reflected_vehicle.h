#pragma once
// Reflected controllers of this area: one X(ClassName) per line (see
// src/app/reflected_classes.cpp).

// The car and its models.
#define LR_REFLECTED_VEHICLE(X) \
    X(PlayerCar)                \
    X(VehicleManager)           \
    X(FakeShadow)               \
    X(CarManager)

// The controls and the dashboard.
#define LR_REFLECTED_CONTROLS(X) \
    X(ControllerManager)         \
    X(DashboardDisplay)          \
    X(ShowGameplayButtons)
