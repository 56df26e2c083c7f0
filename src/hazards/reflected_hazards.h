#pragma once
// Reflected controllers of the pickups, the hazards and the police: one X(ClassName)
// per line (see src/app/reflected_classes.cpp). Each list has one owner.

// Coins, fuel, nitro and magnet pools and their managers.
#define LR_REFLECTED_PICKUPS(X)          \
    X(PickablePoolingManager)            \
    X(PickablePoolingManagerInstances)   \
    X(Coin)                              \
    X(CoinsManager)                      \
    X(NitroManager)                      \
    X(FuelManager)                       \
    X(MagnetManager)

// The spawn schedule, the tank and its bullets.
#define LR_REFLECTED_HAZARDS(X) \
    X(ItemsSpawnManager)         \
    X(TankManager)               \
    X(Tank)                      \
    X(Bullet)

// The police car and the rear-end collision on traffic.
#define LR_REFLECTED_POLICE(X) \
    X(PoliceCarManager)          \
    X(PoliceCar)                 \
    X(BackCollision)

// Trains, bear traps, oil patches and ramps.
#define LR_REFLECTED_TRAINS(X) \
    X(TrainManager)              \
    X(Train)                     \
    X(BearTrapManager)           \
    X(BearTrap)                  \
    X(OilTrapManager)            \
    X(OilTrap)                   \
    X(RampsManager)              \
    X(Ramp)                      \
    X(LeftBehind)

// The helicopter, its letters and the parachute.
#define LR_REFLECTED_HELI(X) \
    X(HeliManager)           \
    X(HeliMovement)          \
    X(Letter)                \
    X(Parachute)
