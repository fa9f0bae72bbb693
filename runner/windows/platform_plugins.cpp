/*
 * Registers each name in kPlatformPluginNames through the engine's own registrar for it.
 */
#include "platform_plugins.h"

void RegisterPlatformPlugins(engine::ViewController& engine)
{
    for (const char* name : kPlatformPluginNames)
        engine::RegisterPlugin(name, engine.GetRegistrarForPlugin(name));
}
