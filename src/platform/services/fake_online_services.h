#pragma once
// Online services for tests: no network; every answer is queued and delivered by the next Pump() (answers
// queued while a pump delivers wait for the following one), so callers see the same timing as with the real
// services. The outcome of each step is set beforehand:
//  - start-up and sign-in succeed unless FailInitialize / FailSignIn gave an error;
//  - a fetch answers with the remote values set by SetRemoteValues (origin Remote; they are then kept), or,
//    after FailFetch, with the kept values (Cached) or none (Default), logging an error as the real services do.
// Like the real services, a step taken too early fails, the sign-in and the kept values last for the fake's life.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/online_services.h"

namespace pl {

class FakeOnlineServices final : public OnlineServices {
public:
    using Values = std::map<std::string, std::string>;

    static constexpr const char* kPlayerId = "fake-player-0001";

    [[nodiscard]] bool configured() const override { return configured_; }
    void InitializeAsync(Completion done) override;
    [[nodiscard]] bool isSignedIn() const override { return !playerId_.empty(); }
    void SignInAnonymouslyAsync(Completion done) override;
    [[nodiscard]] const std::string& playerId() const override { return playerId_; }
    void SetEnvironmentName(std::string name) override { environment_ = std::move(name); }
    [[nodiscard]] const std::string& environmentName() const override { return environment_; }
    void FetchConfigs(const ConfigAttributes& user, const ConfigAttributes& app) override;
    [[nodiscard]] std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void Pump() override;

    // --- outcomes ------------------------------------------------------------------------------------------
    void SetConfigured(bool on) { configured_ = on; }
    void FailInitialize(std::string error) { initializeError_ = std::move(error); }
    void FailSignIn(std::string error) { signInError_ = std::move(error); }
    void SetRemoteValues(Values values) { remote_ = std::move(values); }
    void FailFetch() { remote_.reset(); }

    // --- what was asked ------------------------------------------------------------------------------------
    [[nodiscard]] int initializeCalls() const { return initializeCalls_; }
    [[nodiscard]] int signInCalls() const { return signInCalls_; }
    [[nodiscard]] int fetchCalls() const { return fetchCalls_; }
    // The environment selected when each fetch was asked for, in call order.
    [[nodiscard]] const std::vector<std::string>& fetchEnvironments() const { return fetchEnvironments_; }
    [[nodiscard]] std::size_t pendingAnswers() const { return queue_.size(); }

private:
    void Later(std::function<void()> answer) { queue_.push_back(std::move(answer)); }

    bool configured_ = true;
    bool started_ = false;
    std::string initializeError_, signInError_;
    std::optional<Values> remote_ = Values{};
    std::map<std::string, Values> kept_;  // by environment
    Values appConfig_;
    std::string playerId_, environment_;
    int initializeCalls_ = 0, signInCalls_ = 0, fetchCalls_ = 0;
    std::vector<std::string> fetchEnvironments_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace pl
