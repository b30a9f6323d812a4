import { afterEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/preact';
import type { AdapterState } from '../../native/records';
import { device } from '../../testing/devices';
import { unmountAll } from '../../testing/unmountAll';
import { DevicePane } from './DevicePane';

afterEach(unmountAll);

const SCAN_FAILED = '启动扫描失败: org.bluez.Error.NotReady: Resource Not Ready';

function renderPane(state: AdapterState | null, extra: { turnOnError?: string; turningOn?: boolean } = {}) {
  const onTurnOn = vi.fn();
  const onStartScan = vi.fn();
  render(
    <DevicePane
      connection={{ state: 'Failed', device_id: null, message: SCAN_FAILED }}
      devices={[]}
      isScanning={false}
      selectedId={null}
      onConnect={vi.fn()}
      onSelectDevice={vi.fn()}
      onStartScan={onStartScan}
      onStopScan={vi.fn()}
      adapter={{
        state,
        turningOn: extra.turningOn ?? false,
        turnOnError: extra.turnOnError ?? null,
        onTurnOn,
      }}
    />,
  );
  return { onTurnOn, onStartScan };
}

const notice = () => document.querySelector('.adapter-notice');

describe('the device pane with the adapter', () => {
  it.each([
    ['on', null, null, false],
    [null, null, null, false],
    ['off', '蓝牙已关闭', null, true],
    ['none', '未找到蓝牙适配器', '插入蓝牙适配器后会自动识别', false],
    ['blocked', '蓝牙已被系统禁用', '请在系统设置中解除禁用', false],
  ] as const)('"%s" says %s, then %s; offers to turn it on: %s', (state, title, hint, offers) => {
    renderPane(state);
    expect(notice()?.querySelector('.adapter-title')?.textContent ?? null).toBe(title);
    expect(notice()?.querySelector('.adapter-hint')?.textContent ?? null).toBe(hint);
    expect(screen.queryByRole('button', { name: '打开蓝牙' }) !== null).toBe(offers);
    // The scan button stays as it is, never disabled, with the scan's failure under the words.
    const scan = screen.getByRole<HTMLButtonElement>('button', { name: '查找附近的蓝牙设备' });
    expect(scan.disabled).toBe(false);
    const message = document.querySelector('.scan-message')!;
    expect(message.textContent).toBe(SCAN_FAILED);
    if (notice()) {
      expect(notice()!.compareDocumentPosition(message) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    }
  });

  it('"打开蓝牙" asks once, not again while the answer is awaited', () => {
    const { onTurnOn } = renderPane('off');
    fireEvent.click(screen.getByRole('button', { name: '打开蓝牙' }));
    expect(onTurnOn).toHaveBeenCalledOnce();
    unmountAll();
    const waiting = renderPane('off', { turningOn: true });
    const button = screen.getByRole('button', { name: '打开蓝牙' });
    expect(button.getAttribute('aria-busy')).toBe('true');
    fireEvent.click(button);
    expect(waiting.onTurnOn).not.toHaveBeenCalled();
  });

  it.each([
    ['off', true],
    ['blocked', false],
  ] as const)('says a refusal while "%s": %s', (state, said) => {
    renderPane(state, { turnOnError: '系统不允许本应用打开蓝牙' });
    expect(screen.queryByText('系统不允许本应用打开蓝牙') !== null).toBe(said);
  });

  it('says the words above the devices still listed', () => {
    render(
      <DevicePane
        connection={{ state: 'Idle', device_id: null, message: null }}
        devices={[device('AA', 'Polar H10')]}
        isScanning={false}
        selectedId="AA"
        onConnect={vi.fn()}
        onSelectDevice={vi.fn()}
        onStartScan={vi.fn()}
        onStopScan={vi.fn()}
        adapter={{ state: 'off', turningOn: false, turnOnError: null, onTurnOn: vi.fn() }}
      />,
    );
    const words = screen.getByText('蓝牙已关闭');
    const row = screen.getByText('Polar H10');
    expect(words.compareDocumentPosition(row) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
  });
});
