#pragma once

// Every reader of JSON that comes from the backend or the event channel,
// each with a well-formed sample, for the hostile-body table and the fuzz
// target: both feed them what a broken or hostile server may send.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvy::fuzz {

using Json = nlohmann::ordered_json;

struct AnswerReader {
    std::string name;
    Json sample;                             // read without failure
    std::function<void(const Json&)> read; // fails by throwing
};

// The records of backend answers (messenger, sign-in, TURN, CRM, contacts,
// call history, call cards, visitors, statuses).
const std::vector<AnswerReader>& answerReaders();

// One frame of each event the channel dispatches.
const std::vector<Json>& eventFrames();

// Hands `frame` to the event channel's dispatcher, with a record whose every
// callback takes its arguments apart. Returns how many callbacks ran.
int dispatchFrame(std::string_view frame);

// What the program does with bytes from outside: one backend answer read by
// every record reader (the answer itself and its "result"), and the same
// bytes as an event frame. Never throws.
void readAsEverything(std::string_view bytes);

} // namespace tvy::fuzz
