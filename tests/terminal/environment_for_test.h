#pragma once
// Environment variables set (or unset, with nullptr) for one test, each put
// back as it was when the test's object goes.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

struct EnvironmentForTest {
    std::map<std::string, std::optional<std::string>> kept;

    void set(const char* name, const char* value) {
        if (!kept.count(name)) {
            const char* before = std::getenv(name);
            kept[name] = before ? std::optional<std::string>(before) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    void set(const char* name, const std::string& value) { set(name, value.c_str()); }

    EnvironmentForTest() = default;
    EnvironmentForTest(const EnvironmentForTest&) = delete;
    EnvironmentForTest& operator=(const EnvironmentForTest&) = delete;
    ~EnvironmentForTest() {
        for (const auto& [name, value] : kept) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
};
