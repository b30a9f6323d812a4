import { vi } from 'vitest';
import { initialLinkState, withDerivedValues, type LinkSnapshot, type LinkState } from '../link/linkState';
import type { MonitorLink } from '../main-window/monitor/monitorLink';
import { SnapshotStore } from '../store/snapshotStore';

/** A link in a given state whose actions only record their calls; `change` moves it on. */
export class MonitorLinkStub extends SnapshotStore<LinkSnapshot> implements MonitorLink {
  disconnectDevice = vi.fn();
  setFloatingVisible = vi.fn();
  setTrayVisible = vi.fn();

  constructor(state: Partial<LinkState> = {}) {
    super(withDerivedValues({ ...initialLinkState(true), ...state }));
  }

  change(state: Partial<LinkState>) {
    this.patch(withDerivedValues({ ...this.getSnapshot(), ...state }, this.getSnapshot()));
  }
}
