#pragma once
// The content files of a converter: one reader and one writer class per format behind
// these entry points. CascadeConverter's file operations forward here.

#include "OrvaneCascade.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace OrvaneCascade {

class ContentFileIO {
public:
    using Converter = CascadeConverter;

    static int readAll(Converter& converter, const Converter::InputFileDescriptionStruct& input,
                       Converter::MemoryPort port, FileProgressObserver* observer);
    static int writeAll(const Converter& converter, const Converter::OutputFileDescriptionStruct& output,
                        Converter::MemoryPort port, FileProgressObserver* observer);
    static int predictOutputFiles(const Converter::OutputFileDescriptionStruct& output,
                                  std::vector<Converter::FileContentDescriptionStruct>* files);
    static int validateInputFile(std::istream& in);
    static Converter::FileFormat detectFileFormat(std::istream& in);
    static std::string getFormatNameString(Converter::FileFormat format);
    static std::string getFileExtensionString(Converter::FileFormat format);
    static Converter::FileStatusInfo& lastStatus();
};

} // namespace OrvaneCascade
