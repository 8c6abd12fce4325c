// A platform user working inside a tenant business with the business's own sign-in, and the way back.
import { useCallback } from 'react'
import { useNavigate } from 'react-router'
import { impersonate, restoreOriginalToken, stopImpersonating } from '@core/auth/authThunks'
import { rejectionText } from '@core/auth/useAuth'
import { clearBranch, setActiveBranch } from '@core/branchSlice'
import { persistBranch } from '@core/session'
import { landingPathAfterSignIn } from '@core/routing/access'
import type { AppDispatch } from '@core/store'
import { useAppDispatch } from '@core/store'

/** The business as the platform's businesses page holds it. */
export interface ActedBusiness {
  id: string | number
  name: string
  /** The business's permission records. */
  permissions?: unknown[] | null
}

export const RETURN_PATH = '/super-admin/businesses'

/**
 * Signs in as the business and makes it the active branch. Resolves with the path to open; rejects with
 * the text to show.
 */
export async function actAsBusiness(dispatch: AppDispatch, business: ActedBusiness): Promise<string> {
  let user
  try {
    ;({ user } = await dispatch(impersonate(business.id)).unwrap())
  } catch (rejection) {
    throw rejectionText(rejection, 'Failed to impersonate business')
  }
  dispatch(
    setActiveBranch({
      id: business.id,
      name: business.name,
      isMain: false,
      isSuperAdmin: true,
      permissions: JSON.stringify(business.permissions ?? []),
    }),
  )
  return landingPathAfterSignIn(user)
}

/**
 * Back to the main business and, when the platform user's token was kept, to the platform user. Without
 * a kept token the business sign-in stays. `open` is given the path to go to; the branch is cleared in
 * the same step, so the business pages leave without being drawn again under the platform's sign-in
 * (where each of their requests would be refused).
 */
export async function returnFromBusiness(dispatch: AppDispatch, open: (path: string) => void): Promise<void> {
  // The stored branch goes at once, so that no request from here on names the business's branch.
  persistBranch(null)
  if (restoreOriginalToken()) {
    try {
      await dispatch(stopImpersonating()).unwrap()
    } catch {
      // the rejection is kept as the slice's error; the portal guard decides where the window goes
    }
  }
  open(RETURN_PATH)
  dispatch(clearBranch())
}

/** The two moves, each ending on its page. actAsBusiness rethrows the text to show. */
export function useActingAsBusiness() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const start = useCallback(
    async (business: ActedBusiness) => {
      navigate(await actAsBusiness(dispatch, business))
    },
    [dispatch, navigate],
  )
  const stop = useCallback(() => returnFromBusiness(dispatch, navigate), [dispatch, navigate])
  return { actAsBusiness: start, returnFromBusiness: stop }
}
