# kib_version_data(<target> <description>): compiles into a program or plug-in the version data that
# TFileVersion (platform/core/file_version.h) reads from its file.
function(kib_version_data target description)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT [=[
[[gnu::used, gnu::retain]] static const char kVersionData[] = R"data(@(#)KIB version data
CompanyName=Autoři programu KIB
FileDescription=${description}
FileVersion=${PROJECT_VERSION}.0
InternalName=${target}
Language=cs_CZ
LegalCopyright=Autoři programu KIB
OriginalFilename=${target}
ProductName=${PROJECT_NAME}
ProductVersion=${PROJECT_VERSION}
)data";
]=])
    target_sources(${target} PRIVATE ${source})
endfunction()
