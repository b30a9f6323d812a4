import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render, within } from '@testing-library/preact';
import { installFakeBridge, removeFakeBridge } from '../testing/fakeBridge';
import { MonitorLinkStub } from '../testing/monitorLinkStub';
import { unmountAll } from '../testing/unmountAll';
import { MonitorView } from './monitor/MonitorView';
import { SettingsPanel } from './settings/SettingsPanel';

beforeEach(() => void installFakeBridge());
afterEach(() => {
  unmountAll();
  removeFakeBridge();
});

const TRAY_SWITCH = { name: '显示菜单栏心率' };

/** The tray switch of the live monitor, as the user meets it. */
function monitorTraySwitch(isTrayVisible: boolean, hasTrayHost: boolean) {
  const link = new MonitorLinkStub({
    connection: { state: 'Subscribed', device_id: 'AA', message: null },
    isTrayVisible,
    hasTrayHost,
  });
  const { container } = render(<MonitorView link={link} />);
  const input = within(container as HTMLElement).getByRole<HTMLInputElement>('switch', TRAY_SWITCH);
  const status = document.getElementById(input.getAttribute('aria-describedby')!)!.textContent;
  return { checked: input.checked, disabled: input.disabled, status };
}

/** The tray switch of the settings panel, read the same way. */
function settingsTraySwitch(isTrayVisible: boolean, hasTrayHost: boolean) {
  const { container } = render(
    <SettingsPanel
      isFloatingVisible={false}
      isTrayVisible={isTrayVisible}
      hasTrayHost={hasTrayHost}
      onBack={vi.fn()}
      onFloatingVisibleChange={vi.fn()}
      onTrayVisibleChange={vi.fn()}
    />,
  );
  const view = within(container as HTMLElement);
  const button = view.getByRole<HTMLButtonElement>('switch', TRAY_SWITCH);
  const status = view.getByText('菜单栏心率').parentElement!.querySelector('.settings-row-status');
  return {
    checked: button.getAttribute('aria-checked') === 'true',
    disabled: button.disabled,
    status: status!.textContent,
  };
}

describe('the tray switch of the live monitor and of the settings panel', () => {
  it.each([
    ['shown, with a tray area', true, true, true, '正在显示'],
    ['hidden, with a tray area', false, true, false, '已隐藏'],
    ['meant to show, without a tray area', true, false, false, '此桌面没有托盘区，无法显示'],
    ['hidden, without a tray area', false, false, false, '此桌面没有托盘区，无法显示'],
  ])('read alike when the tray is %s', (_, isTrayVisible, hasTrayHost, checked, status) => {
    const expected = { checked, disabled: !hasTrayHost, status };
    expect(monitorTraySwitch(isTrayVisible, hasTrayHost)).toEqual(expected);
    unmountAll();
    expect(settingsTraySwitch(isTrayVisible, hasTrayHost)).toEqual(expected);
  });
});
