#include "platform/services/ads_service.h"

namespace pl {

std::string_view ToString(AdsInitializationError e) {
    switch (e) {
        case AdsInitializationError::Unknown:
            return "Unknown";
        case AdsInitializationError::InternalError:
            return "InternalError";
        case AdsInitializationError::InvalidArgument:
            return "InvalidArgument";
        case AdsInitializationError::AdBlockerDetected:
            return "AdBlockerDetected";
    }
    return "Unknown";
}

std::string_view ToString(AdsLoadError e) {
    switch (e) {
        case AdsLoadError::Unknown:
            return "Unknown";
        case AdsLoadError::Initialize:
            return "Initialize";
        case AdsLoadError::Internal:
            return "Internal";
        case AdsLoadError::InvalidArgument:
            return "InvalidArgument";
        case AdsLoadError::NoFill:
            return "NoFill";
        case AdsLoadError::Timeout:
            return "Timeout";
    }
    return "Unknown";
}

std::string_view ToString(AdsShowError e) {
    switch (e) {
        case AdsShowError::Unknown:
            return "Unknown";
        case AdsShowError::NotInitialized:
            return "NotInitialized";
        case AdsShowError::NotReady:
            return "NotReady";
        case AdsShowError::VideoPlayerError:
            return "VideoPlayerError";
        case AdsShowError::InvalidArgument:
            return "InvalidArgument";
        case AdsShowError::NoConnection:
            return "NoConnection";
        case AdsShowError::AlreadyShowing:
            return "AlreadyShowing";
        case AdsShowError::InternalError:
            return "InternalError";
    }
    return "Unknown";
}

std::string_view ToString(AdsShowCompletionState s) {
    switch (s) {
        case AdsShowCompletionState::Skipped:
            return "Skipped";
        case AdsShowCompletionState::Completed:
            return "Completed";
        case AdsShowCompletionState::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

}  // namespace pl
