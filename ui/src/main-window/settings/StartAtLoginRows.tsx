import { useEffect, useState } from 'react';
import { useStoreValue } from '../../store/useStoreValue';
import { SettingsRow } from './SettingsRow';
import { StartAtLoginStore, type StartAtLoginState } from './startAtLoginStore';

function loginStatus({ enabled, hidden, isKnown, failure }: StartAtLoginState) {
  if (failure) return failure;
  if (!isKnown) return '读取中';
  if (!enabled) return '已关闭';
  return hidden ? '登录后在后台启动' : '登录后自动启动';
}

/** "开机自启" and, while it is on, whether the login start keeps the main window hidden. */
export function StartAtLoginRows() {
  const [store] = useState(() => new StartAtLoginStore());
  const state = useStoreValue(store, (snapshot) => snapshot);
  useEffect(() => void store.load(), [store]);

  return (
    <>
      <SettingsRow
        id="settings-start-at-login"
        title="开机自启"
        status={loginStatus(state)}
        failed={state.failure !== null}
        switchLabel="登录时自动启动"
        checked={state.enabled}
        onToggle={() => void store.setEnabled(!state.enabled)}
      />
      {state.enabled && (
        <SettingsRow
          id="settings-start-hidden"
          title="后台启动"
          status={state.hidden ? '只显示菜单栏图标' : '启动时显示主界面'}
          switchLabel="启动时不显示主界面"
          checked={state.hidden}
          onToggle={() => void store.setHidden(!state.hidden)}
        />
      )}
    </>
  );
}
