; The installer's own PATH entry: the programs' folder, added to the
; machine's PATH by every install, silent ones too (CPack's own option does
; nothing under /S), and removed by the uninstaller, that entry alone and only
; if this install added it. PATH is read unexpanded and written back as
; REG_EXPAND_SZ, so that the entries of others (%SystemRoot%...) stay as
; they are. windows.cmake defines CONSOLETOOLS_KEY, the Add/Remove Programs
; key, and CONSOLETOOLS_64_BIT for the 64-bit programs.

!include "WinMessages.nsh"
!define CONSOLETOOLS_ENVIRONMENT 'HKLM "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"'
!define CONSOLETOOLS_UNINSTALL 'HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\${CONSOLETOOLS_KEY}"'

; ${UN}consoletools_find: $R2 is where $R1 first starts in $R0, or -1;
; StrCmp ignores case, as Windows does in folder names.
!macro consoletools_find UN
Function ${UN}consoletools_find
  StrLen $R3 $R1
  StrLen $R4 $R0
  IntOp $R4 $R4 - $R3
  StrCpy $R2 0
  next:
    IntCmp $R2 $R4 compare compare absent
  compare:
    StrCpy $R5 $R0 $R3 $R2
    StrCmp $R5 $R1 found
    IntOp $R2 $R2 + 1
    Goto next
  absent:
    StrCpy $R2 -1
  found:
FunctionEnd
!macroend
!insertmacro consoletools_find ""
!insertmacro consoletools_find "un."

!ifdef CONSOLETOOLS_64_BIT
  !include "x64.nsh"
!endif

; Before any file is put in place: the 64-bit programs want a 64-bit Windows;
; NSIS strings hold NSIS_MAX_STRLEN characters, and a PATH that would not fit
; with the entry added is left alone and the install refused, rather than
; written back cut short.
Function consoletools_check
!ifdef CONSOLETOOLS_64_BIT
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "These programs are for 64-bit Windows." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!endif
  ReadRegStr $R0 ${CONSOLETOOLS_ENVIRONMENT} "Path"
  StrLen $R1 $R0
  StrLen $R2 $INSTDIR
  IntOp $R1 $R1 + $R2
  IntOp $R1 $R1 + 2
  IntCmp $R1 ${NSIS_MAX_STRLEN} too_long fits too_long
  too_long:
    MessageBox MB_OK|MB_ICONSTOP "The machine's PATH is too long for this installer to add $INSTDIR to it." /SD IDOK
    SetErrorLevel 2
    Quit
  fits:
FunctionEnd

; ";$INSTDIR" at the end of PATH, unless PATH holds that entry already.
Function consoletools_add_to_path
  ReadRegStr $R0 ${CONSOLETOOLS_ENVIRONMENT} "Path"
  StrCpy $R6 $R0
  StrCpy $R0 ";$R6;"
  StrCpy $R1 ";$INSTDIR;"
  Call consoletools_find
  IntCmp $R2 -1 0 present present
  StrCmp $R6 "" 0 +3
    StrCpy $R6 "$INSTDIR"
    Goto write
  StrCpy $R6 "$R6;$INSTDIR"
  write:
  WriteRegExpandStr ${CONSOLETOOLS_ENVIRONMENT} "Path" $R6
  WriteRegDWORD ${CONSOLETOOLS_UNINSTALL} "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  present:
FunctionEnd

; The entry and the ";" before it (after it, where it came first) go, and
; nothing else: in ";PATH;" the first ";$INSTDIR;" loses ";$INSTDIR".
Function un.consoletools_remove_from_path
  ReadRegDWORD $R0 ${CONSOLETOOLS_UNINSTALL} "AddedToPath"
  IntCmp $R0 1 0 done done
  ReadRegStr $R6 ${CONSOLETOOLS_ENVIRONMENT} "Path"
  ; Lengthened by others since, beyond what an NSIS string holds: left alone.
  StrLen $R5 $R6
  IntOp $R4 ${NSIS_MAX_STRLEN} - 3
  IntCmp $R5 $R4 too_long 0 too_long
  StrCpy $R0 ";$R6;"
  StrCpy $R1 ";$INSTDIR;"
  Call un.consoletools_find
  IntCmp $R2 -1 done
  StrCpy $R7 $R0 $R2
  IntOp $R2 $R2 + $R3
  IntOp $R2 $R2 - 1
  StrCpy $R8 $R0 "" $R2
  StrCpy $R0 "$R7$R8"
  StrCmp $R0 ";" 0 +3
    StrCpy $R0 ""
    Goto write
  StrCpy $R0 $R0 "" 1
  StrCpy $R0 $R0 -1
  write:
  WriteRegExpandStr ${CONSOLETOOLS_ENVIRONMENT} "Path" $R0
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  Goto done
  too_long:
    MessageBox MB_OK|MB_ICONEXCLAMATION "The machine's PATH is too long for this uninstaller to change: remove $INSTDIR from it by hand." /SD IDOK
  done:
FunctionEnd
