// The fingerprint device page's rules: what a saved device sends and how a device is named.

export interface FingerprintDevice {
  id: string
  ip: string
  port: number
  deviceModel: string | null
  serialNumber: string | null
  isActive: boolean
  lastSyncAt: string | null
}

export interface CheckResult {
  ok: boolean
  message: string
}

export interface SyncResult {
  pulled: number
  newPunches: number
  attendanceWritten: number
  errors: string[]
}

export interface DeviceForm {
  ip: string
  port: string
  deviceModel: string
  serialNumber: string
  adminPassword: string
}

export const defaultPort = 4370

/**
 * The body of a saved device: the typed port as an integer (4370 when it is not a number); the texts
 * trimmed and left out when empty, so that an empty password keeps the stored one.
 */
export function deviceBody(f: DeviceForm): { ip: string; port: number; deviceModel?: string; serialNumber?: string; adminPassword?: string } {
  const port = Number.parseInt(f.port, 10)
  const optional = (key: 'deviceModel' | 'serialNumber' | 'adminPassword') => {
    const v = f[key].trim()
    return v ? { [key]: v } : {}
  }
  return {
    ip: f.ip.trim(),
    port: Number.isNaN(port) ? defaultPort : port,
    ...optional('deviceModel'),
    ...optional('serialNumber'),
    ...optional('adminPassword'),
  }
}

/** "ip:port", with " (model)" when there is one. */
export function deviceLabel(d: Pick<FingerprintDevice, 'ip' | 'port' | 'deviceModel'>): string {
  return `${d.ip}:${d.port}${d.deviceModel ? ` (${d.deviceModel})` : ''}`
}
