#pragma once
// Private state of AnalyticsService, one per Engine.
#include "platform/core/engine.h"
#include "platform/services/analytics.h"

#include <deque>
#include <fstream>

namespace lr::detail {

class AnalyticsState final : public EngineSystem {
public:
    static constexpr std::size_t kMaxKept = 100000;

    void record(AnalyticsEvent e);
    void setDataDir(const std::string& dir);

    bool initialized = false;
    bool warnedBeforeInit = false;
    std::deque<AnalyticsEvent> events;
    std::uint64_t nextSeq = 1;
    std::string dataDir;
    std::string filePath;

private:
    void append(const AnalyticsEvent& e);

    std::ofstream file_;
    bool writeFailed_ = false;  // logged once per data folder
};

AnalyticsState& analyticsState();

}  // namespace lr::detail
