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
    const char* ctx = "MessengerDialogListModel";
    if (type == "image")
        return translate(ctx, "Image");
    if (type == "video")
        return translate(ctx, "Video");
    if (type == "audio")
        return translate(ctx, "Audio");
    if (type == "file" || type == "document")
        return translate(ctx, "File");
    return QString::fromStdString(type);
}

} // namespace tvy::messenger_texts
