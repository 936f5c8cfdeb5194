#!/bin/sh
# Stands in for the chip vendor's serial flash tool in tests: writes every argument it was given, one per
# line, to the file named by FAKE_FLASH_RECORD, waits FAKE_FLASH_SECONDS seconds (default 0) and exits with
# the code FAKE_FLASH_EXIT (default 0).
if [ -n "$FAKE_FLASH_RECORD" ]; then
    : > "$FAKE_FLASH_RECORD"
    for argument in "$@"; do
        printf '%s\n' "$argument" >> "$FAKE_FLASH_RECORD"
    done
fi
if [ -n "$FAKE_FLASH_SECONDS" ]; then
    sleep "$FAKE_FLASH_SECONDS"
fi
exit "${FAKE_FLASH_EXIT:-0}"
