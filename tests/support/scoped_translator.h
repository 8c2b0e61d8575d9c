#pragma once

// A translation installed for one scope: answers the texts it was given (by
// context and English text) and nothing else, as a loaded language would.
//   test::ScopedTranslator ru({{"VoIPBloc", "Incoming call from", "Входящий вызов от"}});

#include <QCoreApplication>
#include <QTranslator>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tvy::test {

class ScopedTranslator final : public QTranslator {
public:
    struct Entry {
        std::string context, source, translation;
    };
    explicit ScopedTranslator(const std::vector<Entry>& entries)
    {
        for (const auto& e : entries)
            texts_[{e.context, e.source}] = QString::fromStdString(e.translation);
        QCoreApplication::installTranslator(this);
    }
    ~ScopedTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return texts_.empty(); }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        const auto it = texts_.find({context ? context : "", source ? source : ""});
        return it == texts_.end() ? QString() : it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, QString> texts_;
};

} // namespace tvy::test
