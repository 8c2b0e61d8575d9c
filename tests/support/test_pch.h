// The headers that nearly every unit test parses, compiled once for all of
// them (TELVOY_TEST_PCH): the test framework, JSON, the Qt core and the
// coroutine runtime.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/task.h"
