"""The live link every outputs test starts from: the main page scans and links to the simulated
BlueZ's chest strap."""

from webdriver import wait_for

CHEST_STRAP = "C0:FF:EE:00:00:01"


def link_to_chest_strap(session, bluez):
    session.click(".scan-button")
    wait_for(lambda: session.call("document.querySelectorAll('.device-row').length") == {"ok": 2})
    session.click('//div[contains(@class, "device-row")]'
                  '[.//span[@class="device-name"][.="Chest Strap"]]'
                  '//button[contains(@class, "connect-button")]', using="xpath")
    if not wait_for(lambda: bluez.is_connected(CHEST_STRAP), timeout=20):
        raise AssertionError("the strap was not connected")
