import type { AdapterState } from '../../native/records';

export interface AdapterWords {
  title: string;
  /** A second line: what happens next, or what the user can do. */
  hint: string | null;
  /** Whether "打开蓝牙" is offered: only the radio the user's session may switch. */
  offersTurnOn: boolean;
}

/** What the device pane says of an adapter that keeps it from finding devices; none while on. */
export function adapterWords(state: AdapterState | null): AdapterWords | null {
  switch (state) {
    case 'off':
      return { title: '蓝牙已关闭', hint: null, offersTurnOn: true };
    case 'none':
      return { title: '未找到蓝牙适配器', hint: '插入蓝牙适配器后会自动识别', offersTurnOn: false };
    case 'blocked':
      return { title: '蓝牙已被系统禁用', hint: '请在系统设置中解除禁用', offersTurnOn: false };
    default:
      return null;
  }
}
