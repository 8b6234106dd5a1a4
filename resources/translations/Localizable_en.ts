<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>GrowUs.Button.continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>GrowUs.description</source>
        <translation>A rating helps others find us. It only takes a moment.</translation>
    </message>
    <message>
        <source>GrowUs.title</source>
        <translation>Enjoying Lumetta?</translation>
    </message>
    <message>
        <source>Home.HowToUse.cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveDescription</source>
        <translation>Tap the assistant button, pick a style and tap the suggestion you like.</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveTitle</source>
        <translation>Improve</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupDescription</source>
        <translation>Add Lumetta in Settings and allow full access.</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupTitle</source>
        <translation>Set up</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchDescription</source>
        <translation>Tap and hold the globe key and choose Lumetta.</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchTitle</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Home.HowToUse.textFieldPlaceholder</source>
        <translation>Try the keyboard here…</translation>
    </message>
    <message>
        <source>Home.HowToUse.title</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeDescription</source>
        <translation>Type your message in any app, just as you always do.</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeTitle</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.fail</source>
        <translation>The keyboard isn't added yet. Tap here to set it up.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.success</source>
        <translation>Lumetta is ready to use.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.title</source>
        <translation>Keyboard status</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.warning</source>
        <translation>Full access is off. Tap here to turn it on.</translation>
    </message>
    <message>
        <source>HowToUse.Button.continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>HowToUse.title</source>
        <translation>Your assistant in every app</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.button</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.description</source>
        <translation>Turn on “Allow Full Access” for Lumetta in Settings so the assistant can suggest improvements.</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.title</source>
        <translation>Allow full access</translation>
    </message>
    <message>
        <source>Keyboard.Button.keyboard</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Keyboard.Connection.button</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Keyboard.Connection.description</source>
        <translation>Lumetta needs the internet to suggest improvements. Check your connection and try again.</translation>
    </message>
    <message>
        <source>Keyboard.Connection.title</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.button</source>
        <translation>Go to Settings</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.description</source>
        <translation>To suggest improvements, Lumetta needs full access. Turn it on in Settings.</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.title</source>
        <translation>Allow full access</translation>
    </message>
    <message>
        <source>Keyboard.KeyboardButton.title</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.button</source>
        <translation>Back to typing</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.description</source>
        <translation>Type a few words first, then tap the assistant button again.</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.title</source>
        <translation>Nothing to improve yet</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.button</source>
        <translation>Back to typing</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.description</source>
        <translation>We couldn’t get suggestions right now. Please try again in a moment.</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.title</source>
        <translation>Something went wrong</translation>
    </message>
    <message>
        <source>Keyboard.Unreadable.description</source>
        <translation>This app doesn’t share its text with keyboards, so Lumetta can’t read this field.</translation>
    </message>
    <message>
        <source>KeyboardChange.FirstItem.title</source>
        <translation>Tap and hold $ below the keys.</translation>
    </message>
    <message>
        <source>KeyboardChange.SecondItem.title</source>
        <translation>Choose Lumetta Keys from the list.</translation>
    </message>
    <message>
        <source>KeyboardChange.textFieldPlaceholder</source>
        <translation>Type here</translation>
    </message>
    <message>
        <source>KeyboardChange.title</source>
        <translation>Switch to Lumetta</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Description</source>
        <translation>Choose the languages you type in. Switch between them with the globe key or by holding the space bar.</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.english</source>
        <translation>English</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.french</source>
        <translation>French</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.portuguese</source>
        <translation>Portuguese</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.spanish</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>KeyboardLanguages.title</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.fix</source>
        <translation>Fix in Settings</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.open</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>KeyboardSetup.FirstItem.title</source>
        <translation>Open Settings and tap Keyboards</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.title</source>
        <translation>Turn on Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.titleHighlight</source>
        <translation>Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.description</source>
        <translation>Full access is still off. Without it Lumetta can't suggest improvements.</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.title</source>
        <translation>Allow full access</translation>
    </message>
    <message>
        <source>KeyboardSetup.title</source>
        <translation>Set up your keyboard</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.autoCorrection</source>
        <translation>Auto-correction</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.howToInstall</source>
        <translation>How to install</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.languages</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>Settings.Support.Privacy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>Settings.Support.Terms</source>
        <translation>Terms of Use</translation>
    </message>
    <message>
        <source>Settings.Unavailable.description</source>
        <translation>Add the Lumetta keyboard and allow full access to change this setting.</translation>
    </message>
    <message>
        <source>Settings.Unavailable.title</source>
        <translation>Not available yet</translation>
    </message>
    <message>
        <source>Settings.keyboardSettings</source>
        <translation>KEYBOARD</translation>
    </message>
    <message>
        <source>Settings.support</source>
        <translation>SUPPORT</translation>
    </message>
    <message>
        <source>Settings.title</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Tutorial.Button.continue</source>
        <translation>Get started</translation>
    </message>
    <message>
        <source>Tutorial.policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>Tutorial.terms</source>
        <translation>Terms of Use</translation>
    </message>
    <message>
        <source>Tutorial.termsAndPolicyFullText</source>
        <translation>By continuing, you agree to our Terms of Use and Privacy Policy.</translation>
    </message>
    <message>
        <source>Tutorial.title</source>
        <translation>Write better, anywhere</translation>
    </message>
    <message>
        <source>WebView.BackButtonTitle.back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>WebView.Title.policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>WebView.Title.terms</source>
        <translation>Terms of Use</translation>
    </message>
</context>
</TS>
