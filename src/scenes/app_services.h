#pragma once
// The controllers that start with the app and outlive every scene: the ad facade, the
// remote switches, the consent flow, the analytics reporter, the crash reporter, the
// in-app review and the cross-promotion link.
namespace lr {

class Object;

/// Creates the app's services on objects kept across scene loads, with their scene
/// values. Safe to call again (a second visit of the splash): while they live, nothing
/// is created twice.
void buildAppServices();

/// The root object that holds the service controllers (not the facade), or null.
Object* appServicesObject();

}  // namespace lr
