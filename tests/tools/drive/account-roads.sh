#!/bin/sh
# The account panel of the settings under drive against a local store, with taps and typing only, each road a start
# of the app on the same device: sign-up and sign-out, a wrong password refused, sign-in, and password recovery.
# The settings open through the parental gate, whose question the script reads from the state and answers on its
# keypad, as a parent would.
# Usage: account-roads.sh DRIVE LOCAL_STORE SAMPLES TRANSLATIONS
# With ROAD_SHOTS set to a folder, each form is saved there as a picture, at ROAD_SIZE (default 320x240).
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3
translations=$4
size=${ROAD_SIZE:-320x240}
shots=${ROAD_SHOTS:-}

export STORYSHELF_STORE=roads STORYSHELF_ACCESS_KEY=Hv4Tn8Rq2Wx6Lp3M
serve "$samples/store"
home="$work/home"
mkdir -p "$home"
digits="$work/digits"
gate_words "$translations"
shot() { # NAME
    if [ -n "$shots" ]; then say "shot $shots/$1.png"; fi
}
open_settings() {
    say 'until screen "store" 60'
    say 'until idle true'
    look
    case "$state" in *'"windows":["privacy-alert"]'*) say 'tap privacy-accept'; say 'until windows []'; say 'until idle true' ;; esac
    say 'tap settings'
    say 'until windows ["parent-gate"] 5'
    pass_gate
    say 'until windows [] 5'
    # Input is off while the settings slide in.
    say 'until idle true'
}
expect_error() { # TEXT: the shown form's banner
    say 'wait 0.5'
    look
    case "$state" in *"\"accountError\":\"$1\""*) ;; *) fail "expected the error '$1' in $state" ;; esac
}

email=papa@example.org
password=Sun3shine
# Sign-up by typing, ending on the signed-in form; sign-out ends on sign-up again.
begin sign-up
open_settings
say 'expect account "sign-up"'
shot sign-up
say 'tap sign-up-email'
say "type $email"
say 'tap sign-up-password'
say "type $password"
say 'tap sign-up-send'
say 'until account "account-signed-in" 20'
say 'until idle true'
shot signed-in
say 'tap account-sign-out'
say 'until account "sign-up" 20'
say 'until idle true'
finish

# A wrong password is refused on the sign-in form, which stays.
begin wrong-password
open_settings
say 'expect account "sign-up"'
say 'tap sign-up-to-sign-in'
say 'expect account "sign-in"'
shot sign-in
say 'tap sign-in-email'
say "type $email"
say 'tap sign-in-password'
say 'type wrong-one'
say 'tap sign-in-send'
say 'until idle true 20'
say 'expect account "sign-in"'
expect_error "Пароль не подходит. Проверьте его или восстановите."
shot wrong-password
finish

# Sign-in with the right password ends on the signed-in form, and a restart keeps it signed in.
begin sign-in
open_settings
say 'tap sign-up-to-sign-in'
say 'tap sign-in-email'
say "type $email"
say 'tap sign-in-password'
say "type $password"
say 'tap sign-in-send'
say 'until account "account-signed-in" 20'
say 'until idle true'
finish
begin signed-in
open_settings
say 'expect account "account-signed-in"'
say 'tap account-sign-out'
say 'until account "sign-up" 20'
finish

# Recovery: the e-mail typed on sign-in goes along, the mail is sent, and the alert's OK ends on sign-in.
begin recovery
open_settings
say 'tap sign-up-to-sign-in'
say 'tap sign-in-email'
say "type $email"
say 'tap sign-in-to-recovery'
say 'expect account "recovery"'
shot recovery
say 'tap recovery-send'
say 'until windows ["alert-message"] 20'
say 'until idle true'
shot recovery-sent
say 'tap alert-ok'
say 'until windows [] 5'
say 'until account "sign-in" 5'
say 'until idle true'
finish
