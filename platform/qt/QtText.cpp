/*
 * Converts between the core's bytes and QString.
 */
#include "QtText.h"

#include <QFile>
#include <QStringDecoder>

namespace platform::qt {

QString toQString(std::string_view bytes)
{
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    // Stateless makes a sequence cut off at the end an error too: "Caf\xE9" ends in a lone lead
    // byte and so is read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (utf8.hasError()) text = QString::fromLatin1(view);
    return text;
}

QString fromNativePath(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string toNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace platform::qt
