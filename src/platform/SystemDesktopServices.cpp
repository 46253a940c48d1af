/*
 * Turns each text into a URL for QDesktopServices: valid http or https addresses pass through
 * unchanged, and anything else becomes a local file URL.
 */
#include "platform/SystemDesktopServices.h"

#include <QDesktopServices>

void SystemDesktopServices::open(const QString &addressOrFolder)
{
    QDesktopServices::openUrl(urlFor(addressOrFolder));
}

void SystemDesktopServices::play(const QString &file)
{
    QDesktopServices::openUrl(urlFor(file));
}

QUrl SystemDesktopServices::urlFor(const QString &addressOrPath)
{
    // Strict parsing makes a malformed address fall back to a path.
    const QUrl url(addressOrPath, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    return QUrl::fromLocalFile(addressOrPath);
}
