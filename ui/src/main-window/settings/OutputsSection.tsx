import { useEffect, useState } from 'react';
import { useStoreValue } from '../../store/useStoreValue';
import type { OutputSettings, OutputState } from './outputSettings';
import { OutputsStore, STATE_POLL_MS } from './outputsStore';
import { SettingsRow } from './SettingsRow';
import './outputs-section.css';

function outputStatus(enabled: boolean, state: OutputState | undefined) {
  if (!enabled) return { text: '已关闭', failed: false };
  if (state?.error) return { text: state.error, failed: true };
  return { text: state?.running ? '运行中' : '启动中', failed: false };
}

interface OutputFieldProps {
  label: string;
  value: string;
  onCommit: (text: string) => void;
}

/** A field saved when it loses focus or on Enter; it shows the stored value again after each save. */
function OutputField({ label, value, onCommit }: OutputFieldProps) {
  const commit = (text: string) => {
    if (text !== value) onCommit(text);
  };
  return (
    <label className="output-field">
      <span className="output-field-label">{label}</span>
      <input
        key={value}
        className="output-field-input"
        defaultValue={value}
        spellCheck={false}
        onBlur={(event) => commit(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') commit(event.currentTarget.value);
        }}
      />
    </label>
  );
}

// The listed origins as typed: separated by commas or spaces.
const originsOf = (text: string) => text.split(/[\s,]+/).filter((origin) => origin !== '');

/**
 * "输出": the OSC, live-feed and text-file outputs, each with its switch, its fields and what it
 * is doing.
 */
export function OutputsSection() {
  const [store] = useState(() => new OutputsStore());
  const settings = useStoreValue(store, (snapshot) => snapshot.settings);
  const states = useStoreValue(store, (snapshot) => snapshot.states);
  const failure = useStoreValue(store, (snapshot) => snapshot.failure);
  useEffect(() => {
    void store.load();
    const poll = setInterval(() => void store.refreshStates(), STATE_POLL_MS);
    return () => clearInterval(poll);
  }, [store]);

  // Unread settings are said quietly: no one asked for anything yet.
  if (!settings) return failure ? <p className="outputs-failure">{failure}</p> : null;
  const change = (next: Partial<OutputSettings>) => void store.change({ ...settings, ...next });
  const { osc, feed, textFile } = settings;
  const oscStatus = outputStatus(osc.enabled, states?.osc);
  const feedStatus = outputStatus(feed.enabled, states?.feed);
  const fileStatus = outputStatus(textFile.enabled, states?.textFile);

  return (
    <section className="outputs-section" aria-label="输出">
      <h2 className="outputs-title">输出</h2>
      <div className="settings-group">
        <SettingsRow
          id="settings-output-osc"
          title="OSC"
          status={oscStatus.text}
          failed={oscStatus.failed}
          switchLabel="发送 OSC"
          checked={osc.enabled}
          onToggle={() => change({ osc: { ...osc, enabled: !osc.enabled } })}
        />
        {osc.enabled && (
          <div className="settings-row output-fields">
            <OutputField
              label="主机"
              value={osc.host}
              onCommit={(host) => change({ osc: { ...osc, host } })}
            />
            <OutputField
              label="端口"
              value={String(osc.port)}
              onCommit={(port) => change({ osc: { ...osc, port: Number(port.trim()) } })}
            />
            <OutputField
              label="前缀"
              value={osc.prefix}
              onCommit={(prefix) => change({ osc: { ...osc, prefix } })}
            />
          </div>
        )}
        <SettingsRow
          id="settings-output-feed"
          title="实时数据 (Overlay / SSE / WebSocket)"
          status={feedStatus.text}
          failed={feedStatus.failed}
          switchLabel="开启实时数据服务"
          checked={feed.enabled}
          onToggle={() => change({ feed: { ...feed, enabled: !feed.enabled } })}
        />
        {feed.enabled && (
          <div className="settings-row output-fields">
            <OutputField
              label="端口"
              value={String(feed.port)}
              onCommit={(port) => change({ feed: { ...feed, port: Number(port.trim()) } })}
            />
            <OutputField
              label="允许的来源"
              value={feed.allowedOrigins.join(', ')}
              onCommit={(origins) => change({ feed: { ...feed, allowedOrigins: originsOf(origins) } })}
            />
          </div>
        )}
        <SettingsRow
          id="settings-output-text-file"
          title="文本文件"
          status={fileStatus.text}
          failed={fileStatus.failed}
          switchLabel="写入文本文件"
          checked={textFile.enabled}
          onToggle={() => change({ textFile: { ...textFile, enabled: !textFile.enabled } })}
        />
        {textFile.enabled && (
          <div className="settings-row output-fields">
            <OutputField
              label="路径"
              value={textFile.path}
              onCommit={(path) => change({ textFile: { ...textFile, path } })}
            />
          </div>
        )}
      </div>
      {failure && (
        <p className="outputs-failure" role="alert">
          {failure}
        </p>
      )}
    </section>
  );
}
