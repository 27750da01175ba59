#pragma once
// The archive component's numbered messages. A message is known only by its
// number; its text comes from the one table in ZipMsg.cpp. The constants name
// the numbers that code refers to; the table holds all of them.
#include <string>

namespace ZipMsg {

// general
constexpr int GE_FatalZip = 10101;
constexpr int GE_NoZipSpecified = 10102;
constexpr int GE_NoMem = 10103;
constexpr int GE_WrongPassword = 10104;
constexpr int GE_Copying = 10105;
// SFX header copy and rename
constexpr int RN_ZipSFXData = 10140;
constexpr int RN_NoRenOnSpan = 10141;
constexpr int RN_ProcessFile = 10142;
constexpr int RN_RenameTo = 10143;
// passwords
constexpr int PW_UnatAddPWMiss = 10150;
constexpr int PW_UnatExtPWMiss = 10151;
constexpr int PW_Ok = 10152;
constexpr int PW_Cancel = 10153;
constexpr int PW_Caption = 10154;
constexpr int PW_MessageEnter = 10155;
constexpr int PW_MessageConfirm = 10156;
constexpr int PW_CancelAll = 10157;
constexpr int PW_Abort = 10158;
constexpr int PW_ForFile = 10159;
// copying archive entries
constexpr int CF_SourceIsDest = 10180;
constexpr int CF_OverwriteYN = 10181;
constexpr int CF_CopyFailed = 10182;
constexpr int CF_SourceNotFound = 10183;
constexpr int CF_SFXCopyError = 10184;
constexpr int CF_DestFileNoOpen = 10185;
// List
constexpr int LI_ReadZipError = 10201;
constexpr int LI_ErrorUnknown = 10202;
constexpr int LI_WrongZipStruct = 10203;
constexpr int LI_GarbageAtEOF = 10204;
// Add
constexpr int AD_NothingToZip = 10301;
constexpr int AD_UnattPassword = 10302;
constexpr int AD_NoFreshenUpdate = 10303;
constexpr int AD_AutoSFXWrong = 10304;
constexpr int AD_NoStreamDLL = 10305;
constexpr int AD_InIsOutStream = 10306;
constexpr int AD_InvalidName = 10307;
// deleting
constexpr int DL_NothingToDel = 10401;
// extracting
constexpr int EX_FatalUnZip = 10501;
constexpr int EX_UnAttPassword = 10502;
constexpr int EX_NoStreamDLL = 10503;
// loading the compression library
constexpr int LZ_ZipDllLoaded = 10601;
constexpr int LZ_NoZipDllExec = 10602;
constexpr int LZ_NoZipDllVers = 10603;
constexpr int LZ_NoZipDll = 10604;
// loading the extraction library
constexpr int LU_UnzDllLoaded = 10701;
constexpr int LU_NoUnzDllExec = 10702;
constexpr int LU_NoUnzDllVers = 10703;
constexpr int LU_NoUnzDll = 10704;
// SFX conversion
constexpr int SF_StringToLong = 10801;
constexpr int SF_NoZipSFXBin = 10802;
constexpr int SF_InputIsNoZip = 10803;
// undoing an SFX conversion
constexpr int CZ_NoExeSpecified = 10901;
constexpr int CZ_InputNotExe = 10902;
constexpr int CZ_SFXTypeUnknown = 10903;
// reading and writing archives and disk sets
constexpr int DS_FileOpen = 11001;
constexpr int DS_NotaDrive = 11002;
constexpr int DS_NotValidDrive = 11003;
constexpr int DS_DriveNotDefined = 11004;
constexpr int DS_NoVolume = 11005;
constexpr int DS_NoMem = 11006;
constexpr int DS_Canceled = 11007;
constexpr int DS_FailedSeek = 11008;
constexpr int DS_NoOutFile = 11009;
constexpr int DS_NoWrite = 11010;
constexpr int DS_EOCBadRead = 11011;
constexpr int DS_LOHBadRead = 11012;
constexpr int DS_CEHBadRead = 11013;
constexpr int DS_LOHWrongSig = 11014;
constexpr int DS_CEHWrongSig = 11015;
constexpr int DS_LONameLen = 11016;
constexpr int DS_CENameLen = 11017;
constexpr int DS_LOExtraLen = 11018;
constexpr int DS_CEExtraLen = 11019;
constexpr int DS_DataDesc = 11020;
constexpr int DS_ZipData = 11021;
constexpr int DS_CECommentLen = 11022;
constexpr int DS_EOArchComLen = 11023;
constexpr int DS_ErrorUnknown = 11024;
constexpr int DS_NoUnattSpan = 11025;
constexpr int DS_EntryLost = 11026;
constexpr int DS_NoTempFile = 11027;
constexpr int DS_LOHBadWrite = 11028;
constexpr int DS_CEHBadWrite = 11029;
constexpr int DS_EOCBadWrite = 11030;
constexpr int DS_ExtWrongSig = 11031;
constexpr int DS_NoDiskSpace = 11032;
constexpr int DS_InsertDisk = 11033;
constexpr int DS_InsertVolume = 11034;
constexpr int DS_InDrive = 11035;
constexpr int DS_NoValidZip = 11036;
constexpr int DS_FirstInSet = 11037;
constexpr int DS_NotLastInSet = 11038;
constexpr int DS_AskDeleteFile = 11039;
constexpr int DS_AskPrevFile = 11040;
constexpr int DS_NoSFXSpan = 11041;
constexpr int DS_CEHBadCopy = 11042;
constexpr int DS_EOCBadSeek = 11043;
constexpr int DS_EOCBadCopy = 11044;
constexpr int DS_FirstFileOnHD = 11045;
constexpr int DS_InsertAVolume = 11046;
constexpr int DS_CopyCentral = 11047;

// Stands in for a text the table lacks; the number follows it in decimal.
inline constexpr const char* MissingTextFallback =
    "ZipMsgXX.res is probably not linked to the executable\nMissing String ID is: ";

// The table's text for id, or nullptr when the table has none.
const char* Text(int id);

// Every number the table holds, in ascending order.
const int* Numbers(int& count);

// A table text used as a format: %s, %d and %.<n>d (at least n digits) take
// the next argument, %% is a percent sign. A number given for %s is written
// in decimal and a text given for %d as it stands, so no argument ever leads
// outside the format; a directive without an argument is left as written.
struct FormatArg {
    FormatArg(long long v) : isNumber(true), number(v) {}
    FormatArg(int v) : isNumber(true), number(v) {}
    FormatArg(unsigned v) : isNumber(true), number(v) {}
    FormatArg(std::string v) : isNumber(false), text(std::move(v)) {}
    FormatArg(const char* v) : isNumber(false), text(v) {}
    bool isNumber;
    long long number = 0;
    std::string text;
};
std::string Format(const std::string& format, std::initializer_list<FormatArg> args);

} // namespace ZipMsg
