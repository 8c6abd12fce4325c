// The supply pages' requests. Each answers the reply's data, or a refusal with the server's message; the
// pages keep what they read in their own state. A refused write toasts that message; loads stay silent.
import { toast } from 'sonner'
import { apiFetch, errorMessage } from '@core/api'
import type {
  Candidate,
  ConnectedFactory,
  Medicine,
  MedicineBatch,
  SupplyConnection,
  SupplyOrder,
  SupplyOrderStatus,
  SupplyRole,
} from './supplyRules'

export type Answer<T> = { ok: true; data: T } | { ok: false; message: string }

async function send<T>(path: string, method = 'GET', body?: unknown): Promise<Answer<T>> {
  try {
    const response = await apiFetch(path, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) })
    const reply = (await response.json().catch(() => null)) as { data?: T } | null
    if (!response.ok) return { ok: false, message: errorMessage(reply, '') }
    return { ok: true, data: reply?.data as T }
  } catch {
    return { ok: false, message: '' }
  }
}

/** A write: its data, or null after toasting the server's message (else the fallback). */
async function write<T>(path: string, method: string, body: unknown, failure: string): Promise<T | null> {
  const r = await send<T>(path, method, body)
  if (r.ok) return r.data ?? ({} as T)
  toast.error(r.message || failure)
  return null
}

const id = encodeURIComponent
const withStatus = (path: string, status: string) => (status ? `${path}?status=${encodeURIComponent(status)}` : path)

export const listMedicines = () => send<Medicine[]>('/admin/factory/medicines')
export const saveMedicine = (medicineId: string | null, body: Record<string, unknown>) =>
  medicineId
    ? write<Medicine>(`/admin/factory/medicines/${id(medicineId)}`, 'PATCH', body, 'Failed to save medicine')
    : write<Medicine>('/admin/factory/medicines', 'POST', body, 'Failed to save medicine')
export const deleteMedicine = (medicineId: string) =>
  write<unknown>(`/admin/factory/medicines/${id(medicineId)}`, 'DELETE', undefined, 'Failed to delete medicine')
export const listBatches = (medicineId: string) => send<MedicineBatch[]>(`/admin/factory/medicines/${id(medicineId)}/batches`)
export const addBatch = (medicineId: string, body: Record<string, unknown>) =>
  write<MedicineBatch>(`/admin/factory/medicines/${id(medicineId)}/batches`, 'POST', body, 'Failed to add batch')
export const deleteBatch = (batchId: string) =>
  write<unknown>(`/admin/factory/batches/${id(batchId)}`, 'DELETE', undefined, 'Failed to delete batch')

export const listFactoryOrders = (status: string) => send<SupplyOrder[]>(withStatus('/admin/factory/orders', status))
export const moveOrder = (orderId: string, status: SupplyOrderStatus) =>
  write<SupplyOrder>(`/admin/factory/orders/${id(orderId)}/status`, 'PATCH', { status }, 'Failed to update order')

export const listFactories = () => send<ConnectedFactory[]>('/admin/pharmacy/factories')
export const listFactoryMedicines = (factoryId: string) =>
  send<Medicine[]>(`/admin/pharmacy/factories/${id(factoryId)}/medicines`)
export const placeOrder = (body: { factoryId: string; items: { medicineId: string; quantity: number }[]; notes: string }) =>
  write<{ orderNumber?: string }>('/admin/pharmacy/orders', 'POST', body, 'Failed to place order')
export const listPharmacyOrders = (status: string) => send<SupplyOrder[]>(withStatus('/admin/pharmacy/orders', status))

export const listConnections = () =>
  send<{ asPharmacy?: SupplyConnection[]; asFactory?: SupplyConnection[] }>('/admin/connections')
export const listPending = () => send<SupplyConnection[]>('/admin/connections/pending')
export const searchCandidates = (role: SupplyRole) =>
  send<Candidate[]>(`/admin/connections/search?q=&role=${encodeURIComponent(role)}`)
export const requestConnection = (targetBusinessId: string, role: SupplyRole) =>
  write<SupplyConnection>('/admin/connections', 'POST', { targetBusinessId, role }, 'Failed to send request')
export const answerRequest = (connectionId: string, answer: 'approve' | 'reject') =>
  write<SupplyConnection>(`/admin/connections/${id(connectionId)}/${answer}`, 'PATCH', undefined, `Failed to ${answer} request`)
