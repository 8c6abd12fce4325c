import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  addBillPayment,
  createSupplierBill,
  deleteSupplierBill,
  fetchSupplierBills,
  selectSupplierBills,
  selectSupplierBillsError,
  updateSupplierBill,
  type SupplierBill,
} from './supplierBillsSlice'

const bill = (id: string, extra: Partial<SupplierBill> = {}): SupplierBill => ({
  id, billNumber: `BILL-${id}`, title: id, supplier: null, amount: 500, amountDue: 500, issueDate: '2026-06-01', dueDate: '2026-06-30', status: 'Pending', ...extra,
})

function answer(respond: (path: string) => [number, unknown]) {
  const paths: string[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    paths.push(path)
    const [status, body] = respond(path)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return paths
}

afterEach(() => {
  vi.restoreAllMocks()
})

const payment = { amount: 200, paymentDate: '2026-06-02', paymentMethod: 'Cash' as const, notes: '' }

describe('supplierBills slice', () => {
  it('sends only the filters that are set; a refused list keeps its items and takes the server text', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [200, { data: [bill('a')] }]
    const paths = answer(() => reply)
    await store.dispatch(fetchSupplierBills({ status: 'Overdue', from: '2026-01-01' }))
    expect(paths).toEqual(['/admin/supplier-bills?status=Overdue&from=2026-01-01'])
    reply = [400, { message: 'status must be Draft, Pending, Partial, Paid or Overdue' }]
    await store.dispatch(fetchSupplierBills({ status: 'Late' }))
    expect(selectSupplierBillsError(store.getState())).toBe('status must be Draft, Pending, Partial, Paid or Overdue')
    reply = [500, 'not json']
    await store.dispatch(fetchSupplierBills())
    expect(selectSupplierBillsError(store.getState())).toBe('Error')
    expect(selectSupplierBills(store.getState()).map((b) => b.id)).toEqual(['a'])
  })

  it('a created bill goes first, a payment answer replaces its bill, and an answer with no bill changes nothing', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [200, { data: [bill('a'), bill('b')] }]
    answer(() => reply)
    await store.dispatch(fetchSupplierBills())
    reply = [201, { data: bill('c') }]
    await store.dispatch(createSupplierBill({ title: 'c', amount: 500, issueDate: '2026-06-01', dueDate: '2026-06-30', supplierId: '', notes: '' }))
    reply = [201, { data: bill('b', { amountDue: 300, status: 'Partial' }) }]
    await store.dispatch(addBillPayment({ billId: 'b', ...payment }))
    expect(selectSupplierBills(store.getState()).map((b) => [b.id, b.amountDue, b.status])).toEqual([
      ['c', 500, 'Pending'],
      ['a', 500, 'Pending'],
      ['b', 300, 'Partial'],
    ])
    reply = [200, { data: {} }]
    await store.dispatch(createSupplierBill({ title: 'd', amount: 1, issueDate: '2026-06-01', dueDate: '2026-06-30', notes: '' }))
    await store.dispatch(updateSupplierBill({ id: 'a', title: 'renamed' }))
    expect(selectSupplierBills(store.getState()).map((b) => b.title)).toEqual(['c', 'a', 'b'])
  })

  it('refused changes reject with the server text and leave the list as it was', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [200, { data: [bill('a')] }]
    answer(() => reply)
    await store.dispatch(fetchSupplierBills())
    reply = [422, { message: 'Payment is more than the amount due (500.00)' }]
    expect((await store.dispatch(addBillPayment({ billId: 'a', ...payment, amount: 900 }))).payload).toBe('Payment is more than the amount due (500.00)')
    reply = [404, {}]
    expect((await store.dispatch(deleteSupplierBill('a'))).payload).toBe('Failed to delete bill')
    expect((await store.dispatch(updateSupplierBill({ id: 'a', amount: 1 }))).payload).toBe('Failed to save bill')
    expect(selectSupplierBills(store.getState())).toEqual([bill('a')])
    reply = [200, { data: { id: 'a' } }]
    await store.dispatch(deleteSupplierBill('a'))
    expect(selectSupplierBills(store.getState())).toEqual([])
  })
})
