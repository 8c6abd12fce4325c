// The toast after a dispatched request.
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'

interface Settled {
  meta: { requestStatus: 'fulfilled' | 'rejected' }
  payload?: unknown
}

/**
 * Waits for a dispatched request and toasts `done`, or `failed` with the refusal's reason below it.
 * True when the request went through.
 */
export async function toasted(request: Promise<Settled>, done: string, failed: string): Promise<boolean> {
  const result = await request
  if (result.meta.requestStatus === 'fulfilled') {
    toast.success(done)
    return true
  }
  toastRefusal(failed, result.payload)
  return false
}
