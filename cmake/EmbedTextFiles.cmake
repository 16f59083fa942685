# cmake -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DFUNCTION=<name> -DFILES=<a;b;...> -P EmbedTextFiles.cmake
# Writes a C++ source whose function returns the files' names and texts, in
# the order given, so that the program carries them instead of looking for
# them on disk.
set(body "")
foreach(file ${FILES})
  file(READ ${file} text)
  get_filename_component(name ${file} NAME)
  string(FIND "${text}" ")zortext\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw-string delimiter")
  endif()
  string(APPEND body "        {\"${name}\", R\"zortext(${text})zortext\"},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${FILES_DIR} by EmbedTextFiles.cmake; do not edit.
#include \"database/embeddedtext.h\"

namespace ${NAMESPACE} {

const std::vector<EmbeddedText>& ${FUNCTION}() {
    static const std::vector<EmbeddedText> texts = {
${body}    };
    return texts;
}

}  // namespace ${NAMESPACE}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
