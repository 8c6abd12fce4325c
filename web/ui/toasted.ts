// The toast after a dispatched request.
import { toast } from 'sonner'

interface Settled {
  meta: { requestStatus: 'fulfilled' | 'rejected' }
  payload?: unknown
}

/**
 * Waits for a dispatched request and toasts `done`, or the refusal's own text (else `failed`).
 * True when the request went through.
 */
export async function toasted(request: Promise<Settled>, done: string, failed: string): Promise<boolean> {
  const result = await request
  if (result.meta.requestStatus === 'fulfilled') {
    toast.success(done)
    return true
  }
  toast.error(typeof result.payload === 'string' && result.payload ? result.payload : failed)
  return false
}
