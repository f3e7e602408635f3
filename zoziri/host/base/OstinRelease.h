#pragma once
// Release registration: a module tells the host which release it is. The values are kept
// for the host's version report, and every call is recorded in order.

#include <string>
#include <variant>
#include <vector>

void OstinSetBuildProgram(const char* text);
void OstinSetBuildView(const char* text);
void OstinSetBuildYear(const char* text);
void OstinSetMajorNumber(int n);
void OstinSetMinorNumber(int n);
void OstinSetPatchNumber(int n);
void OstinSetCaptureNumber(int n);
void OstinSetBuildNumber(int n);
void OstinSetExternalReleaseName(const char* text);
void OstinSetExternalReleaseNameAndNumber(const char* text);

struct OstinReleaseInfo {
    std::string buildProgram;
    std::string buildView;
    std::string buildYear;
    int majorNumber = 0;
    int minorNumber = 0;
    int patchNumber = 0;
    int captureNumber = 0;
    int buildNumber = 0;
    std::string externalReleaseName;
    std::string externalReleaseNameAndNumber;
};

// The values last registered.
const OstinReleaseInfo& OstinGetReleaseInfo();

struct OstinCall {
    std::string function;  // "OstinSetBuildProgram", ...
    std::variant<std::string, int> value;
    friend bool operator==(const OstinCall&, const OstinCall&) = default;
};

// Every registration call of the process, oldest first.
const std::vector<OstinCall>& OstinGetCallRecord();
