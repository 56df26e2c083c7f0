#pragma once
// The timed loading bar the splash and loading screens show along their bottom edge.
namespace lr {

class LoadingBar;
class Object;

/// Builds "LoadingBarPanel" (the controller) under `screen`, with the visible bar in its
/// child "loadingBar" so that the bar's closing wait outlives the hidden bar. Empty fill.
LoadingBar& buildLoadingBar(Object& screen);

}  // namespace lr
