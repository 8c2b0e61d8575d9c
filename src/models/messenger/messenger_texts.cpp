#include "models/messenger/messenger_texts.h"

#include <QCoreApplication>

namespace tvy::messenger_texts {

QString translate(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

QString withArgs(QString text, std::initializer_list<std::pair<const char*, QString>> args)
{
    for (const auto& [name, value] : args)
        text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return text;
}

QString notTextMessage() { return translate("MessengerDialog", "This is not text message"); }

QString mediaTypeText(const std::string& type)
{
    if (type == "image")
        return translate("MessengerDialogListModel", "Image");
    if (type == "video")
        return translate("MessengerDialogListModel", "Video");
    if (type == "audio")
        return translate("MessengerDialogListModel", "Audio");
    if (type == "file" || type == "document")
        return translate("MessengerDialogListModel", "File");
    return QString::fromStdString(type);
}

} // namespace tvy::messenger_texts
