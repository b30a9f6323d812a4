import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { NO_BRIDGE_MESSAGE } from '../../native/bridge';
import type { StartAtLogin } from '../../native/records';
import { deferred } from '../../testing/deferred';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { StartAtLoginStore } from './startAtLoginStore';

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(removeFakeBridge);

/** A native side that keeps the setting as the entry on disk would. */
function entryOnDisk(initial: StartAtLogin) {
  let entry = initial;
  bridge.answer('start_at_login', (args) => {
    if (typeof args.enabled === 'boolean') {
      entry = { enabled: args.enabled, hidden: args.enabled && args.hidden === true };
    }
    return entry;
  });
}

describe('the start-at-login store', () => {
  it('reads the setting without changing it, then writes what the switches ask for', async () => {
    entryOnDisk({ enabled: true, hidden: false });
    const store = new StartAtLoginStore();
    expect(store.getSnapshot()).toMatchObject({ isKnown: false, enabled: false });

    await store.load();
    expect(store.getSnapshot()).toMatchObject({ isKnown: true, enabled: true, hidden: false });
    await store.setHidden(true);
    expect(store.getSnapshot()).toMatchObject({ enabled: true, hidden: true });
    await store.setEnabled(false);
    expect(store.getSnapshot()).toMatchObject({ enabled: false, hidden: false });
    await store.setEnabled(true);

    expect(bridge.calls('start_at_login')).toEqual([
      {},
      { enabled: true, hidden: true },
      { enabled: false, hidden: true },
      { enabled: true, hidden: false },
    ]);
    expect(store.getSnapshot()).toMatchObject({ enabled: true, hidden: false, failure: null });
  });

  it.each<[string, () => void, string]>([
    [
      'a native refusal',
      () => bridge.answer('start_at_login', () => Promise.reject('开机自启设置失败: cannot create')),
      '开机自启设置失败: cannot create',
    ],
    [
      'an answer of another shape',
      () => bridge.answer('start_at_login', () => null),
      '开机自启设置失败: 无法识别的回复',
    ],
    ['a page outside the application', removeFakeBridge, NO_BRIDGE_MESSAGE],
  ])('shows %s as the failure and keeps the switch where it was', async (_name, arrange, text) => {
    entryOnDisk({ enabled: true, hidden: true });
    const store = new StartAtLoginStore();
    await store.load();
    arrange();
    await store.setEnabled(false);
    expect(store.getSnapshot()).toMatchObject({
      enabled: true,
      hidden: true,
      isBusy: false,
      failure: text,
    });
  });

  it('clears the failure once the native side answers again', async () => {
    bridge.answerInTurn(
      'start_at_login',
      () => Promise.reject('开机自启设置失败: no configuration folder'),
      () => ({ enabled: false, hidden: false }),
    );
    const store = new StartAtLoginStore();
    await store.load();
    expect(store.getSnapshot().failure).toBe('开机自启设置失败: no configuration folder');
    await store.load();
    expect(store.getSnapshot()).toMatchObject({ isKnown: true, failure: null });
  });

  it('runs one request at a time and sends a click made meanwhile after it, not dropping it', async () => {
    const firstWrite = deferred<StartAtLogin>();
    bridge.answerInTurn(
      'start_at_login',
      () => ({ enabled: false, hidden: true }),
      () => firstWrite.promise,
      (args) => ({ enabled: args.enabled, hidden: false }),
    );
    const store = new StartAtLoginStore();
    await store.load();
    const first = store.setEnabled(true);
    expect(store.getSnapshot()).toMatchObject({ enabled: true, isBusy: true });
    const second = store.setEnabled(false);
    // The switch shows the newest wish at once; its request waits for the running one.
    expect(store.getSnapshot()).toMatchObject({ enabled: false, isBusy: true });
    expect(bridge.calls('start_at_login')).toHaveLength(2);
    firstWrite.resolve({ enabled: true, hidden: true });
    await Promise.all([first, second]);
    expect(bridge.calls('start_at_login')).toEqual([
      {},
      { enabled: true, hidden: true },
      { enabled: false, hidden: true },
    ]);
    expect(store.getSnapshot()).toMatchObject({ enabled: false, isBusy: false, failure: null });
  });

  it.each([
    ['reads the entry first and keeps its background choice', () => ({ enabled: true, hidden: true }),
      [{}, {}, { enabled: true, hidden: true }], { enabled: true, hidden: true, failure: null }],
    ['writes nothing when the entry still cannot be read', () => Promise.reject('开机自启设置失败: busy'),
      [{}, {}], { enabled: false, isKnown: false, failure: '开机自启设置失败: busy' }],
  ])('turned on after a failed first read, %s', async (_, secondRead, calls, shown) => {
    bridge.answerInTurn(
      'start_at_login',
      () => Promise.reject('开机自启设置失败: busy'),
      secondRead,
      (args) => args,
    );
    const store = new StartAtLoginStore();
    await store.load();
    await store.setEnabled(true);
    expect(bridge.calls('start_at_login')).toEqual(calls);
    expect(store.getSnapshot()).toMatchObject(shown);
  });
});
