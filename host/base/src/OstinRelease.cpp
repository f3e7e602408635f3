#include "OstinRelease.h"

namespace {

OstinReleaseInfo& releaseInfo()
{
    static OstinReleaseInfo info;
    return info;
}

std::vector<OstinCall>& callRecord()
{
    static std::vector<OstinCall> calls;
    return calls;
}

void storeText(const char* function, std::string OstinReleaseInfo::*field, const char* text)
{
    releaseInfo().*field = text ? text : "";
    callRecord().push_back({function, releaseInfo().*field});
}

void storeNumber(const char* function, int OstinReleaseInfo::*field, int n)
{
    releaseInfo().*field = n;
    callRecord().push_back({function, n});
}

} // namespace

void OstinSetBuildProgram(const char* text)
{
    storeText("OstinSetBuildProgram", &OstinReleaseInfo::buildProgram, text);
}

void OstinSetBuildView(const char* text)
{
    storeText("OstinSetBuildView", &OstinReleaseInfo::buildView, text);
}

void OstinSetBuildYear(const char* text)
{
    storeText("OstinSetBuildYear", &OstinReleaseInfo::buildYear, text);
}

void OstinSetMajorNumber(int n)
{
    storeNumber("OstinSetMajorNumber", &OstinReleaseInfo::majorNumber, n);
}

void OstinSetMinorNumber(int n)
{
    storeNumber("OstinSetMinorNumber", &OstinReleaseInfo::minorNumber, n);
}

void OstinSetPatchNumber(int n)
{
    storeNumber("OstinSetPatchNumber", &OstinReleaseInfo::patchNumber, n);
}

void OstinSetCaptureNumber(int n)
{
    storeNumber("OstinSetCaptureNumber", &OstinReleaseInfo::captureNumber, n);
}

void OstinSetBuildNumber(int n)
{
    storeNumber("OstinSetBuildNumber", &OstinReleaseInfo::buildNumber, n);
}

void OstinSetExternalReleaseName(const char* text)
{
    storeText("OstinSetExternalReleaseName", &OstinReleaseInfo::externalReleaseName, text);
}

void OstinSetExternalReleaseNameAndNumber(const char* text)
{
    storeText("OstinSetExternalReleaseNameAndNumber", &OstinReleaseInfo::externalReleaseNameAndNumber, text);
}

const OstinReleaseInfo& OstinGetReleaseInfo()
{
    return releaseInfo();
}

const std::vector<OstinCall>& OstinGetCallRecord()
{
    return callRecord();
}
