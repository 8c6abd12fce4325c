// The "/staff" index: riders and medical staff go to their own dashboards (once those pages are in the
// route table), everyone else lands on the staff home.
import { Navigate } from 'react-router'
import { isBuiltPath } from '@core/routing/builtRoutes'
import { useAppSelector } from '@core/store'
import StaffHome from './StaffHome'
import { staffIndexTarget } from './workplaceRules'

export default function StaffIndexRedirect() {
  const codes = useAppSelector((state) => state.auth.user?.permissionCodes)
  const target = staffIndexTarget(codes, isBuiltPath)
  return target ? <Navigate to={target} replace /> : <StaffHome />
}
