#pragma once

// Shown texts of the messenger records, looked up by their English text (the
// English interface runs without a translator). Named arguments are written
// "{name}" in every language.

#include <QString>

#include <initializer_list>
#include <string>
#include <utility>

namespace tvy::messenger_texts {

QString translate(const char* context, const char* key);
// `text` with each "{name}" replaced by its value.
QString withArgs(QString text, std::initializer_list<std::pair<const char*, QString>> args);

// "This is not text message", translated.
QString notTextMessage();

// The words for a message that is only a media item of this type ("image",
// "video", "audio", "file" or "document"), translated; another type as it is.
QString mediaTypeText(const std::string& type);

} // namespace tvy::messenger_texts
