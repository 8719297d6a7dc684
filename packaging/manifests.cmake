# Run by cpack once a Windows package is made (after after_packing.cmake has
# set its last bytes): the winget and Scoop manifests of the zip, in winget/
# and scoop/ beside it, each with the zip's SHA-256, the version and the
# programs' file names, and SHA256SUMS, the zip's and the installer's sums,
# of whichever of them is there. Each winget installer names its own files
# and each Scoop architecture its own folder, so that a release joins the
# two builds' manifests by putting their installers and architectures in one
# (release_join.cmake). The download address is
# CONSOLETOOLS_DOWNLOAD_URL's (docs/BUILDING.md says what a release sets).
set(dir ${CPACK_PACKAGE_DIRECTORY})
set(name ${CPACK_PACKAGE_FILE_NAME})
set(version ${CPACK_PACKAGE_VERSION})
# This generator's package is still in cpack's own folder (CPACK_PACKAGE_FILES),
# copied beside the others once this has run; another's is there already.
# made(VARIABLE PACKAGE): the path of PACKAGE, or "" where it is not made.
function(made variable package)
  set(path ${dir}/${package})
  foreach(file IN LISTS CPACK_PACKAGE_FILES)
    if(file MATCHES "/${package}$")
      set(path ${file})
    endif()
  endforeach()
  if(NOT EXISTS ${path})
    set(path "")
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()

made(zip ${name}.zip)
if(zip AND CPACK_PACKAGE_FILES MATCHES "\\.zip(;|$)")
  file(SHA256 ${zip} sha256)
  string(TOUPPER ${sha256} upper)
  set(url "${CPACK_CONSOLETOOLS_DOWNLOAD_URL}/${name}.zip")
  if(CPACK_SYSTEM_NAME STREQUAL "win64")
    set(winget_arch x64)
    set(scoop_arch 64bit)
  else()
    set(winget_arch x86)
    set(scoop_arch 32bit)
  endif()
  set(id "${CPACK_PACKAGE_NAME}.${CPACK_PACKAGE_NAME}")
  set(schema "# yaml-language-server: $schema=https://aka.ms/winget-manifest")
  set(files "")
  set(bin "")
  foreach(program IN LISTS CPACK_CONSOLETOOLS_PROGRAM_NAMES)
    string(APPEND files "  - RelativeFilePath: ${name}\\${program}.exe\n    PortableCommandAlias: ${program}\n")
    string(APPEND bin "    \"${program}.exe\",\n")
  endforeach()
  string(REGEX REPLACE ",\n$" "\n" bin "${bin}")
  file(MAKE_DIRECTORY ${dir}/winget ${dir}/scoop)
  file(WRITE ${dir}/winget/${id}.yaml "${schema}.version.1.6.0.schema.json
PackageIdentifier: ${id}
PackageVersion: ${version}
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.6.0
")
  file(WRITE ${dir}/winget/${id}.locale.en-US.yaml "${schema}.defaultLocale.1.6.0.schema.json
PackageIdentifier: ${id}
PackageVersion: ${version}
PackageLocale: en-US
Publisher: ${CPACK_PACKAGE_VENDOR}
PackageName: ${CPACK_PACKAGE_NAME}
License: MIT
ShortDescription: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
ManifestType: defaultLocale
ManifestVersion: 1.6.0
")
  file(WRITE ${dir}/winget/${id}.installer.yaml "${schema}.installer.1.6.0.schema.json
PackageIdentifier: ${id}
PackageVersion: ${version}
InstallerType: zip
NestedInstallerType: portable
Installers:
- Architecture: ${winget_arch}
  InstallerUrl: ${url}
  InstallerSha256: ${upper}
  NestedInstallerFiles:
${files}ManifestType: installer
ManifestVersion: 1.6.0
")
  file(WRITE ${dir}/scoop/${CPACK_PACKAGE_NAME}.json "{
  \"version\": \"${version}\",
  \"description\": \"${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\",
  \"homepage\": \"${CPACK_CONSOLETOOLS_HOMEPAGE}\",
  \"license\": \"MIT\",
  \"architecture\": {
    \"${scoop_arch}\": {
      \"url\": \"${url}\",
      \"hash\": \"${sha256}\",
      \"extract_dir\": \"${name}\"
    }
  },
  \"bin\": [
${bin}  ]
}
")
endif()

# sha256sum's format: the sum, two spaces, the name.
set(sums "")
foreach(package IN ITEMS ${name}.zip ${name}.exe)
  made(path ${package})
  if(path)
    file(SHA256 ${path} sha256)
    string(APPEND sums "${sha256}  ${package}\n")
  endif()
endforeach()
file(WRITE ${dir}/SHA256SUMS "${sums}")
