import { describe, expect, it } from 'vitest';
import { device } from '../../testing/devices';
import {
  deviceDetail,
  deviceName,
  linkedDeviceName,
  relativeTime,
  signalWord,
} from './displayTexts';

const NOW = 1_700_000_100_000;

describe('display texts', () => {
  it.each([
    [null, '未知'],
    [-40, '强'],
    [-54, '强'],
    [-55, '中'],
    [-69, '中'],
    [-70, '弱'],
    [-95, '弱'],
  ])('signal %s dBm reads %s', (rssi, word) => {
    expect(signalWord(rssi)).toBe(word);
  });

  it.each([
    [0, '刚刚'],
    [1400, '刚刚'],
    [1500, '2s 前'],
    [5000, '5s 前'],
    [-3000, '刚刚'],
  ])('a device seen %i ms ago reads %s', (ago, text) => {
    expect(relativeTime(NOW - ago, NOW)).toBe(text);
  });

  it('names unnamed devices and the absence of a device', () => {
    expect(deviceName(device('AA', ''))).toBe('未命名设备');
    expect(deviceName(device('AA', null))).toBe('未命名设备');
    expect(deviceName(device('AA', 'Polar H10'))).toBe('Polar H10');
    expect(linkedDeviceName(null)).toBe('未连接设备');
  });

  it('joins signal value, word and last sighting into the detail line', () => {
    expect(deviceDetail({ ...device('AA', 'x', -62), last_seen_ms: NOW }, NOW)).toBe(
      '-62 dBm · 中 · 刚刚',
    );
    expect(deviceDetail({ ...device('AA'), rssi: null, last_seen_ms: NOW - 5000 }, NOW)).toBe(
      '-- dBm · 未知 · 5s 前',
    );
  });
});
