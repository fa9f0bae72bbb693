#pragma once

class AppFrame;
class Registry;

// The application's frame with the root view in it, over the registry's shared objects: what both
// entry points show. The bundled fonts are the caller's to register; its localization scope is a child of the
// registry, which must outlive the frame.
AppFrame* buildRootFrame(Registry* registry);
