#pragma once
// Where the plugin guide page that ships with rivelta lies.
#include <QString>

namespace rivelta {

// The installed page beside the program (<bin>/../share/rivelta), else the
// copy in the build tree; the installed place when neither exists.
QString pluginGuidePath(const QString &applicationDir);

// The page as a local file address for the browser.
QString pluginGuideUrl(const QString &applicationDir);

} // namespace rivelta
