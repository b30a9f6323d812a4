import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  readBatteryReading,
  readBoolean,
  readConnectionStatus,
  readDeviceInfo,
  readDeviceList,
  readHeartRateSample,
  readStartAtLogin,
  readText,
} from './payloads';

const finite = fc.double({ noNaN: true, noDefaultInfinity: true });
const textOrNull = fc.option(fc.string(), { nil: null });

const sample = fc.record({ bpm: finite, timestamp_ms: finite, device_id: fc.string() });
const status = fc.record({ state: fc.string(), device_id: textOrNull, message: textOrNull });
const device = fc.record({
  id: fc.string(),
  name: textOrNull,
  rssi: fc.option(finite, { nil: null }),
  has_heart_rate_service: fc.boolean(),
  is_connected: fc.boolean(),
  last_seen_ms: finite,
});
const battery = fc.record({ device_id: fc.string(), level: finite });
const loginStart = fc.record({ enabled: fc.boolean(), hidden: fc.boolean() });
const info = fc.record({
  device_id: fc.string(),
  manufacturer: fc.string(),
  model: fc.string(),
  sensor_location: fc.string(),
  firmware: fc.string(),
});

/** A payload as the bridge may deliver it: any JSON value, a record of ours, or one spoiled. */
const anyPayload = fc.oneof(
  fc.jsonValue(),
  fc.anything({ withNullPrototype: true }),
  sample,
  status,
  fc.array(fc.oneof(device, fc.anything())),
  battery,
  info,
  loginStart,
);

const isFinite = (value: unknown) => typeof value === 'number' && Number.isFinite(value);
const isTextOrNull = (value: unknown) => value === null || typeof value === 'string';

describe('the native payload readers', () => {
  it('never throw, and read anything as nothing or as a record of the right shape', () => {
    fc.assert(
      fc.property(anyPayload, (payload) => {
        const read = readHeartRateSample(payload);
        if (read) expect(isFinite(read.bpm) && isFinite(read.timestamp_ms)).toBe(true);
        if (read) expect(typeof read.device_id).toBe('string');

        const connection = readConnectionStatus(payload);
        if (connection) expect(typeof connection.state).toBe('string');
        if (connection) expect(isTextOrNull(connection.device_id)).toBe(true);
        if (connection) expect(isTextOrNull(connection.message)).toBe(true);

        for (const listed of readDeviceList(payload) ?? []) {
          expect(typeof listed.id).toBe('string');
          expect(isTextOrNull(listed.name)).toBe(true);
          expect(listed.rssi === null || isFinite(listed.rssi)).toBe(true);
          expect(isFinite(listed.last_seen_ms)).toBe(true);
        }

        const level = readBatteryReading(payload);
        if (level) expect(isFinite(level.level) && typeof level.device_id === 'string').toBe(true);

        const facts = readDeviceInfo(payload);
        if (facts) expect(Object.values(facts).every((v) => typeof v === 'string')).toBe(true);

        const login = readStartAtLogin(payload);
        if (login) expect(Object.values(login).every((v) => typeof v === 'boolean')).toBe(true);

        expect([null, true, false]).toContain(readBoolean(payload));
        expect(isTextOrNull(readText(payload))).toBe(true);
      }),
    );
  });

  it('read every record of ours back exactly as the native side wrote it', () => {
    const wire = <T>(value: T): unknown => JSON.parse(JSON.stringify(value));
    const records = [sample, status, fc.array(device), battery, info, loginStart] as const;
    fc.assert(
      fc.property(...records, (s, c, d, b, i, l) => {
        for (const [read, record] of [
          [readHeartRateSample, s],
          [readConnectionStatus, c],
          [readDeviceList, d],
          [readBatteryReading, b],
          [readDeviceInfo, i],
          [readStartAtLogin, l],
        ] as const) {
          const written = wire(record);
          expect(read(written)).toEqual(written);
        }
      }),
    );
  });
});
